#include <gtest/gtest.h>

#include <limits>

#include "base/test_clock.h"
#include "service/time_service.h"

namespace {

class TimeServiceTest : public ::testing::Test {
 protected:
  void Advance(int64_t ms) { clock_.Advance(base::TimeDelta::FromMilliseconds(ms)); }

  base::TestClock clock_{5'000'400};

  uauth::ITimeService* Create() {
    void* out = nullptr;
    zeph::CZephCOMObjectRuntime<CTimeService>::Instance()->CreateInstance(
        uauth::kTimeServiceInterfaceId, &out);
    return static_cast<uauth::ITimeService*>(out);
  }
};

TEST_F(TimeServiceTest, AdvancesTheServerTimeWithWholeTickSeconds) {
  uauth::ITimeService* time = Create();
  EXPECT_EQ(time->GetServerTime(false), 5000) << "fresh: the tick count in seconds";
  time->SetServerTime(1000);
  Advance(500);
  EXPECT_EQ(time->GetServerTime(false), 1000) << "same tick second";
  EXPECT_EQ(time->GetServerTime(true), 1000000);
  Advance(3000);
  EXPECT_EQ(time->GetServerTime(false), 1003);
  time->SetServerTime(-50);
  Advance(2000);
  EXPECT_EQ(time->GetServerTime(false), -48);
  time->Release();
}

TEST_F(TimeServiceTest, DoesNotWrapWhereA32BitMillisecondCounterWould) {
  uauth::ITimeService* time = Create();
  Advance((int64_t{1} << 32) - 1500 - clock_.Now());  // just before a 32-bit counter wraps
  time->SetServerTime(1'700'000'000);
  Advance(10'000);
  EXPECT_EQ(time->GetServerTime(false), 1'700'000'010);
  time->Release();
}

TEST_F(TimeServiceTest, ServerTimesAtTheEndsOfTheRangeSaturate) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t server_time;
    int64_t seconds_later;
    int64_t seconds;
    int64_t milliseconds;
  };
  const Case cases[] = {
      {kMax, 0, kMax, kMax},
      {kMax - 1, 5, kMax, kMax},
      {kMax / 1000 + 1, 0, kMax / 1000 + 1, kMax},
      {kMin, 0, kMin, kMin},
      {kMin / 1000 - 1, 0, kMin / 1000 - 1, kMin},
      {1'700'000'000, 2, 1'700'000'002, 1'700'000'002'000},
  };
  for (const Case& c : cases) {
    uauth::ITimeService* time = Create();
    time->SetServerTime(c.server_time);
    Advance(c.seconds_later * 1000);
    EXPECT_EQ(time->GetServerTime(false), c.seconds) << c.server_time;
    EXPECT_EQ(time->GetServerTime(true), c.milliseconds) << c.server_time;
    time->Release();
  }
}

}  // namespace
