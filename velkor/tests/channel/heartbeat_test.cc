// The keepalive goes out only when the link was idle for the heartbeat interval. The
// channel's clock is the test's: heartbeats run when the test moves it, and only then.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/test_clock.h"
#include "velkor/seams_for_testing.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/channel/support/controlled_connection.h"

namespace channel_test {
namespace {

class HeartbeatTest : public ChannelTest {
 protected:
  static constexpr int64_t kIntervalMs = 60;

  void SetUp() override {
    ChannelTest::SetUp();
    clock_.emplace();  // before the channel arms its first heartbeat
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
    clock_.reset();
  }

  // Moves the channel's clock on; the heartbeats due meanwhile have run on return.
  void Advance(int64_t ms) { clock_->Advance(base::TimeDelta::FromMilliseconds(ms)); }
  int Keepalives() const { return gateway_->Stats()["keepalives"].get<int>(); }
  std::vector<SentBytes> SentKeepalives() const {
    std::vector<SentBytes> keepalives;
    for (const SentBytes& sent : controls_->Sent()) {
      if (sent.keepalive) keepalives.push_back(sent);
    }
    return keepalives;
  }

  std::optional<base::TestClock> clock_;
  const std::shared_ptr<ConnectionControls> controls_ = std::make_shared<ConnectionControls>();
};

TEST_F(HeartbeatTest, AKeepaliveGoesOutOnlyAfterAnIdleInterval) {
  Connect();  // the key exchange counts as sending
  Advance(kIntervalMs - 1);
  EXPECT_TRUE(SentKeepalives().empty()) << "the link was idle for less than the interval";
  EXPECT_EQ(Keepalives(), 0);

  Advance(1);
  EXPECT_EQ(SentKeepalives().size(), 1u);
  ASSERT_TRUE(Eventually([&] { return Keepalives() == 1; }));

  // Requests more often than the interval keep the link busy: no keepalive.
  for (int i = 0; i < 6; ++i) {
    Advance(kIntervalMs / 2);
    ASSERT_EQ(Echo("busy").state, nexalib::SEND_OK);
  }
  Advance(kIntervalMs - 1);
  EXPECT_EQ(SentKeepalives().size(), 1u);
  EXPECT_EQ(Keepalives(), 1);
}

TEST_F(HeartbeatTest, NotificationsDoNotPostponeTheKeepalive) {
  Connect();
  Advance(kIntervalMs / 2);
  Channel().NotifySend(kSession, "Probe", "n", "");
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("Probe/n") == 1; }));
  Advance(kIntervalMs / 2);
  EXPECT_EQ(SentKeepalives().size(), 1u);
  ASSERT_TRUE(Eventually([&] { return Keepalives() == 1; }));
}

TEST_F(HeartbeatTest, NoKeepaliveWhileNotConnected) {
  // The link is up and idle for many intervals while the key exchange waits for its
  // answer; only once connected does the first keepalive go out.
  gateway_->SetFaults({"delay:NexaCore/exchangeKey=" + std::to_string(6 * kIntervalMs)});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("NexaCore/exchangeKey") == 1; }));
  Advance(10 * kIntervalMs);
  EXPECT_TRUE(SentKeepalives().empty());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_CONNECTED));
  Advance(kIntervalMs + 5);  // the next heartbeat may come one slack later
  ASSERT_FALSE(SentKeepalives().empty());
  for (const SentBytes& keepalive : SentKeepalives()) {
    EXPECT_EQ(keepalive.state, nexalib::CH_CONNECTED);
  }
}

TEST_F(HeartbeatTest, AKeepaliveThatCannotBeSentLosesTheLink) {
  Connect();
  controls_->failKeepalives = true;
  Advance(kIntervalMs);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_DISCONNECTED));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);
  EXPECT_EQ(SentKeepalives().size(), 1u);
}

}  // namespace
}  // namespace channel_test
