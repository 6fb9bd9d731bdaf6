// The keepalive goes out only when the link was idle for the heartbeat interval. The
// clock behind the idle time is the test's, so "idle" is decided by the test, while the
// heartbeat itself runs every few real milliseconds.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>
#include <chrono>
#include <thread>

#include "base/tick_source_for_testing.h"
#include "velkor/seams_for_testing.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/channel/support/controlled_connection.h"

namespace channel_test {
namespace {

std::atomic<int64_t> g_now{1'000'000};
int64_t FakeNow() { return g_now.load(); }

class HeartbeatTest : public ChannelTest {
 protected:
  static constexpr int64_t kIntervalMs = 60;

  void SetUp() override {
    ChannelTest::SetUp();
    base::SetTickSourceForTesting(&FakeNow);
    nexalib::ChannelSettings settings = TestSettings();
    settings.heartbeatIntervalMs = kIntervalMs;
    settings.heartbeatSlackMs = 5;
    settings.controlCallTimeoutMs = 10000;
    settings.createConnection = controls_->Factory();
    controls_->stateOf = [channel = &Channel(settings)] {
      return nexalib::ChannelForTesting::Impl(*channel).PublishedState();
    };
  }
  void TearDown() override {
    ChannelTest::TearDown();
    base::SetTickSourceForTesting(nullptr);
  }

  int Keepalives() const { return gateway_->Stats()["keepalives"].get<int>(); }
  std::vector<SentBytes> SentKeepalives() const {
    std::vector<SentBytes> keepalives;
    for (const SentBytes& sent : controls_->Sent()) {
      if (sent.keepalive) keepalives.push_back(sent);
    }
    return keepalives;
  }

  const std::shared_ptr<ConnectionControls> controls_ = std::make_shared<ConnectionControls>();
  // Several heartbeats' worth of real time.
  static void LetHeartbeatsRun() { std::this_thread::sleep_for(std::chrono::milliseconds(4 * kIntervalMs)); }
};

TEST_F(HeartbeatTest, AKeepaliveGoesOutOnlyAfterAnIdleInterval) {
  Connect();  // the key exchange counts as sending
  LetHeartbeatsRun();
  EXPECT_EQ(Keepalives(), 0) << "no time has passed on the channel's clock";

  g_now += kIntervalMs;
  ASSERT_TRUE(Eventually([&] { return Keepalives() == 1; }));

  // Requests more often than the interval keep the link busy: no keepalive.
  for (int i = 0; i < 6; ++i) {
    g_now += kIntervalMs / 2;
    ASSERT_EQ(Echo("busy").state, nexalib::SEND_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs / 2));
  }
  EXPECT_EQ(Keepalives(), 1);
}

TEST_F(HeartbeatTest, NotificationsDoNotPostponeTheKeepalive) {
  Connect();
  g_now += kIntervalMs / 2;
  Channel().NotifySend(kSession, "Probe", "n", "");
  g_now += kIntervalMs / 2;
  ASSERT_TRUE(Eventually([&] { return Keepalives() == 1; }));
}

TEST_F(HeartbeatTest, NoKeepaliveWhileNotConnected) {
  // The link is up and idle for many intervals while the key exchange waits for its
  // answer; only once connected does the first keepalive go out.
  gateway_->SetFaults({"delay:NexaCore/exchangeKey=" + std::to_string(6 * kIntervalMs)});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("NexaCore/exchangeKey") == 1; }));
  g_now += 10 * kIntervalMs;
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_CONNECTED));
  g_now += kIntervalMs;
  ASSERT_TRUE(Eventually([&] { return !SentKeepalives().empty(); }));
  for (const SentBytes& keepalive : SentKeepalives()) {
    EXPECT_EQ(keepalive.state, nexalib::CH_CONNECTED);
  }
}

TEST_F(HeartbeatTest, AKeepaliveThatCannotBeSentLosesTheLink) {
  Connect();
  controls_->failKeepalives = true;
  g_now += kIntervalMs;
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_DISCONNECTED));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);
  EXPECT_EQ(SentKeepalives().size(), 1u);
}

}  // namespace
}  // namespace channel_test
