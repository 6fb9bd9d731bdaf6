// What a hostile network or a broken server can send: plaintext frames once the link is
// encrypted, answers under other names, floods of ignored content, huge address lists.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "nexa/nexa_channel_impl.h"
#include "nexa/server_list.h"
#include "velkor/tests/channel/support/channel_harness.h"

namespace channel_test {
namespace {

using nexalib::CS_CONNECTED;
using nexalib::CS_DISCONNECTED;
using nexalib::CS_FAILED;
using nexalib::CS_TIMEOUT;

class HostilePeerTest : public ChannelTest {};

TEST_F(HostilePeerTest, PlaintextFramesAfterTheExchangeAreDropped) {
  Connect();
  gateway_->SetFaults({"inject-plain=1"});
  // The forged plaintext answer arrives first, under the request's number and names.
  const Completion echo = Echo("genuine");
  EXPECT_EQ(echo.state, nexalib::SEND_OK);
  EXPECT_EQ(echo.body, "genuine");

  ASSERT_EQ(gateway_->Push("kind=notify&session=1&interface=App&method=forged&body=00&plain=1"), 1);
  ASSERT_EQ(gateway_->Push("kind=notify&session=1&interface=App&method=genuine&body=00"), 1);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kNotify, nexalib::CS_DISCONNECTED));
  RunOnChannelThread(Channel());
  const std::vector<ListenerEvent> events = listener_.Events();
  ASSERT_EQ(listener_.NotifyCount(), 1);
  EXPECT_EQ(events.back()._method, "genuine");
}

TEST_F(HostilePeerTest, PlaintextAnswersStillCarryTheExchangeAndTheFastReconnect) {
  gateway_->SetFaults({"inject-plain=1"});
  Connect();
  gateway_->Drop();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  EXPECT_EQ(gateway_->Stats()["reconnectsAccepted"], 1);
  EXPECT_EQ(Echo("after").body, "after");
}

struct MislabelCase {
  const char* name;
  const char* call;
  // What the channel makes of it.
  EventKind kind;
  nexalib::CONNECT_STATE state;
  friend void PrintTo(const MislabelCase& c, std::ostream* out) { *out << c.name; }
};

class MislabelledAnswerTest : public ChannelTest,
                              public ::testing::WithParamInterface<MislabelCase> {};

// Each answer carries its request's number and interface but another method; the request
// fails as it does when its time passes, instead of leaving the channel waiting for good.
TEST_P(MislabelledAnswerTest, FailsTheRequestItClaimsToAnswer) {
  const MislabelCase& c = GetParam();
  nexalib::ChannelSettings settings = TestSettings();
  settings.controlCallTimeoutMs = 60000;  // a failure now cannot be the time limit
  Channel(settings);
  const bool onReconnect = std::string(c.call) == "NexaCore/reconnect";
  const bool onStart = std::string(c.call) == "ScSession/start";
  if (onReconnect || onStart) Connect();
  gateway_->SetFaults({std::string("mislabel=") + c.call});
  if (onReconnect) {
    gateway_->Drop();
    ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
    StartChannel(gateway_->AllotUrl());
    ASSERT_TRUE(listener_.WaitFor(c.kind, c.state, 2));
  } else if (onStart) {
    Channel().CreateVConn(kSession, "cluster", "route", "key");
    ASSERT_TRUE(listener_.WaitFor(c.kind, c.state));
  } else {
    StartChannel(gateway_->AllotUrl());
    ASSERT_TRUE(listener_.WaitFor(c.kind, c.state));
  }
  EXPECT_EQ(gateway_->CallCount(c.call), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MislabelledAnswerTest,
    ::testing::Values(
        MislabelCase{"KeyExchangeMovesOnAndFails", "NexaCore/exchangeKey", EventKind::kConnect, CS_FAILED},
        MislabelCase{"FastReconnectEndsDisconnected", "NexaCore/reconnect", EventKind::kConnect,
                     CS_DISCONNECTED},
        MislabelCase{"VirtualConnectionTimesOut", "ScSession/start", EventKind::kVConnect, CS_TIMEOUT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostilePeerTest, AMislabelledAnswerFailsARequestWithItsOwnNames) {
  Connect();
  gateway_->SetFaults({"mislabel=Echo/echo"});
  const auto log = CompletionLog::Create();
  Channel().AsynSend(kSession, "Echo", "echo", "x", log->Callback(), 0);  // no time limit
  ASSERT_TRUE(log->WaitFor(1));
  const Completion failed = log->All().front();
  EXPECT_EQ(failed.state, nexalib::SEND_TIMEOUT);
  EXPECT_EQ(failed._interface, "Echo");
  EXPECT_EQ(failed._method, "echo");
  EXPECT_EQ(failed.body, "");
  gateway_->SetFaults({});
  EXPECT_EQ(Echo("still up").body, "still up");
}

TEST_F(HostilePeerTest, AnAnswerFloodedWithPropsStillCompletesItsRequest) {
  Connect();
  gateway_->SetFaults({"props-flood=300000"});
  const Completion echo = Echo("under the flood");
  EXPECT_EQ(echo.state, nexalib::SEND_OK);
  EXPECT_EQ(echo.body, "under the flood");
}

TEST_F(HostilePeerTest, AtMost64AddressesAreTakenFromOneAnswer) {
  // Every address is this gateway, which closes each connection at its first frame.
  gateway_->SetFaults({"allot=self", "allot-repeat=200", "close-after=1"});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED, 1, std::chrono::seconds(30)));
  EXPECT_EQ(gateway_->Stats()["connections"], static_cast<int>(nexalib::kMaxAllotAddresses));
}

}  // namespace
}  // namespace channel_test
