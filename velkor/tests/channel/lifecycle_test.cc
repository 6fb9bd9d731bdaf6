// The link's lifecycle against a real gateway on loopback: addresses, key exchange,
// saved servers, link loss and reconnecting, broken streams, and idle costs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/strings.h"
#include "base/test_clock.h"
#include "nexa/nexa_channel_impl.h"
#include "velkor/seams_for_testing.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/channel/support/controlled_connection.h"
#include "velkor/tests/channel/support/platform.h"

namespace channel_test {
namespace {

using nexalib::CS_CONNECTED;
using nexalib::CS_DISCONNECTED;
using nexalib::CS_FAILED;

// Converts wide addresses into the narrow strings that gateway faults and the saved file are
// written with.
std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

class LifecycleTest : public ChannelTest {};

// One pass through the whole path: one address fetch, one connection, one key exchange, one
// connected report, and the gateway's address as the only saved line.
TEST_F(LifecycleTest, FirstConnectionFetchesConnectsExchangesAndSavesTheServer) {
  Connect();
  RunOnChannelThread(Channel());
  // Waiting on the channel thread first makes the published state include the work queued before
  // this read.
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_CONNECTED);
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["allotRequests"], 1);
  EXPECT_EQ(stats["connections"], 1);
  EXPECT_EQ(stats["exchanges"], 1);
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_CONNECTED), 1);
  // The saved file ends each entry with "\n", so a single saved server is its address plus one
  // newline.
  EXPECT_EQ(SavedServers(), gateway_->Address() + L"\n");
  // Encrypted both ways from here on.
  EXPECT_EQ(Echo("ping").body, "ping");
}

class EmptyListTest : public ChannelTest {
  // An empty allot value makes the address service answer with no address at all.
  std::vector<std::string> GatewayFaults() const override { return {"allot="}; }
};

// An empty list fails before any connection is made, and each registered listener hears of the
// failure exactly once.
TEST_F(EmptyListTest, EndsFailedWithOneReportPerListener) {
  RecordingListener second;
  Channel().AddListener(&second, 7);
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED));
  ASSERT_TRUE(second.WaitFor(EventKind::kConnect, CS_FAILED));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_FAILED);
  EXPECT_EQ(listener_.Events().size(), 1u);
  EXPECT_EQ(second.Events().size(), 1u);
  EXPECT_EQ(gateway_->Stats()["connections"], 0);
  // Unregisters the local listener before it is destroyed at the end of the test.
  Channel().RemoveListener(7);
}

TEST_F(LifecycleTest, RefusedAndNonNumericPortsArePassedOver) {
  // The list holds a port nobody listens on and two ports that are not numbers, with the gateway
  // last; only the last entry may produce a connection.
  gateway_->SetFaults({"allot=" + Utf8(ClosedAddress()) + ",127.0.0.1:abc,127.0.0.1:x,self"});
  Connect();
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_FAILED), 0);
  EXPECT_EQ(gateway_->Stats()["connections"], 1);
}

TEST_F(LifecycleTest, AddressServiceDownFallsBackToTheDefaultServerAndNeverSavesIt) {
  // The template points at a closed port, so the fetch fails and the channel uses the default
  // server, passed as the second argument.
  StartChannel(L"http://" + ClosedAddress() + L"/imlogingw/tcp60login?ver=%ls&devid=%ls",
               gateway_->Address());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  // The file is still written, but it stays empty because the default server is never saved.
  EXPECT_TRUE(std::filesystem::exists(SavedServerFile()));
  EXPECT_EQ(SavedServers(), L"");
}

TEST_F(LifecycleTest, SavedServerFileKeepsAtMostFiveAndNeverTheDefault) {
  const std::wstring defaultServer = ClosedAddress();
  {
    std::ofstream saved(SavedServerFile(), std::ios::binary);
    // The file has seven non-empty entries, the default among them, plus one empty line; the
    // expected text keeps 1 to 5 in order and drops the default, the empty line and 6.
    saved << "127.0.0.1:1\n127.0.0.1:2\n" << Utf8(defaultServer)
          << "\n127.0.0.1:3\n\n127.0.0.1:4\n127.0.0.1:5\n127.0.0.1:6\n";
  }
  StartChannel(gateway_->AllotUrl(), defaultServer);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  EXPECT_EQ(SavedServers(), L"127.0.0.1:1\n127.0.0.1:2\n127.0.0.1:3\n127.0.0.1:4\n127.0.0.1:5\n");
}

TEST_F(LifecycleTest, LinkLossReportsDisconnectedAndStartReconnectsFast) {
  Connect();
  // Drop cuts the live connection; the channel reports the loss and publishes CH_DISCONNECTED
  // until the next Start.
  gateway_->Drop();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);

  StartChannel(gateway_->AllotUrl());
  // The count 2 waits for the second connected report, since the first came from Connect.
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["reconnectsAccepted"], 1);
  EXPECT_EQ(stats["exchanges"], 1);
  EXPECT_EQ(stats["allotRequests"], 1) << "a reconnect goes to the same server without fetching";
  EXPECT_EQ(Echo("after reconnect").body, "after reconnect") << "the old session key is used again";
}

TEST_F(LifecycleTest, RefusedFastReconnectRunsAFullExchangeOnTheSameConnection) {
  Connect();
  // The gateway refuses one fast reconnect, so the channel runs a second full exchange;
  // connections is 2 because the original link counts as the first.
  gateway_->SetFaults({"reconnect-fails=1"});
  gateway_->Drop();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["reconnectsRefused"], 1);
  EXPECT_EQ(stats["exchanges"], 2);
  EXPECT_EQ(stats["connections"], 2);
  EXPECT_EQ(Echo("new key").body, "new key");
}

TEST_F(LifecycleTest, ReconnectToAGatewayThatIsGoneEndsDisconnectedAgain) {
  Connect();
  // Quit ends the gateway process itself, unlike Drop, so nothing answers on the way back.
  gateway_->Quit();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  // An empty template is enough here: the reconnect goes back to the server the channel already
  // had, without fetching.
  StartChannel(L"");
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED, 2));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);
}

TEST_F(LifecycleTest, AControlCallOfAnEarlierConnectionCannotBreakTheCurrentLink) {
  // The first gateway drops the connection as the key exchange arrives; its exchange
  // stays pending while the channel connects to the second one.
  base::TestClock clock;  // the exchange's limit passes when the test says so
  std::string error;
  const std::unique_ptr<GatewayProcess> second = GatewayProcess::Start({}, error);
  ASSERT_TRUE(second) << error;
  // The first address is this gateway, which closes after its first frame; the second is a fresh
  // gateway that completes the exchange.
  gateway_->SetFaults({"close-after=1", "allot=self," + Utf8(second->Address())});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  // Past the 300 ms at which the first exchange times out.
  clock.Advance(base::TimeDelta::FromSeconds(1));
  RunOnChannelThread(Channel());
  // By now the stale exchange of the closed connection has timed out, and it must not count
  // against the link to the second gateway.
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_DISCONNECTED), 0);
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_CONNECTED);
  EXPECT_EQ(second->Stats()["exchanges"], 1);
  // Destroys the channel while the local clock and the second gateway still exist; otherwise the
  // fixture would tear it down after both are gone.
  channel_.reset();
}

TEST_F(LifecycleTest, StartWhileConnectedReportsConnectedAgainAndChangesNothing) {
  Connect();
  // Start on a connected channel fetches nothing and opens nothing; it only reports CS_CONNECTED
  // again.
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["connections"], 1);
  EXPECT_EQ(stats["allotRequests"], 1);
}

TEST_F(LifecycleTest, StartWhileExchangingIsIgnored) {
  // The gateway never answers the exchange, and the 10 s limit keeps it pending for the rest of
  // the test.
  gateway_->SetFaults({"silence=NexaCore/exchangeKey"});
  nexalib::ChannelSettings settings = TestSettings();
  settings.controlCallTimeoutMs = 10000;
  Channel(settings);
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("NexaCore/exchangeKey") == 1; }));
  StartChannel(gateway_->AllotUrl());
  RunOnChannelThread(Channel());
  // The channel is still exchanging: the second Start neither fetched the addresses again nor
  // reported anything.
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_EXCHANGING);
  EXPECT_EQ(gateway_->Stats()["allotRequests"], 1);
  EXPECT_TRUE(listener_.Events().empty());
}

struct StrayEventCase {
  const char* name;
  std::function<void(nexalib::CNexaChannel&, ConnectionControls&)> cause;
  friend void PrintTo(const StrayEventCase& c, std::ostream* out) { *out << c.name; }
};

class StrayEventAfterStopTest : public ChannelTest,
                                public ::testing::WithParamInterface<StrayEventCase> {};

// CH_IDLE is not stable: an event it does not handle turns the state invalid.
TEST_P(StrayEventAfterStopTest, LeavesAnInvalidStateThatStartAccepts) {
  // The test has its own connection controls so that it can report a close or an error on the
  // connection object after Stop.
  const auto controls = std::make_shared<ConnectionControls>();
  nexalib::ChannelSettings settings = TestSettings();
  settings.createConnection = controls->Factory();
  Channel(settings);
  Connect();
  Channel().Stop();
  RunOnChannelThread(Channel());
  // Each case delivers one event that the idle state has no transition for.
  GetParam().cause(Channel(), *controls);
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(),
            nexalib::StateMachine::kInvalidState);
  // Start is accepted even from the invalid state; exchanges reaches 2 because a full exchange
  // runs, and no disconnect is reported.
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  EXPECT_EQ(gateway_->Stats()["exchanges"], 2);
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_DISCONNECTED), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, StrayEventAfterStopTest,
    ::testing::Values(
        StrayEventCase{"FailedSend",
                       [](nexalib::CNexaChannel& channel, ConnectionControls&) {
                         // There is no callback and no time limit, and with no link the send
                         // fails, which is the stray event.
                         channel.AsynSend(kSession, "Echo", "echo", "x", {}, 0);  // no link
                       }},
        StrayEventCase{"Close", [](nexalib::CNexaChannel&, ConnectionControls& controls) { controls.ReportClose(); }},
        StrayEventCase{"Error",
                       [](nexalib::CNexaChannel&, ConnectionControls& controls) {
                         controls.ReportError(net::RES_RESET);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

struct WayBackCase {
  const char* name;
  std::vector<std::string> faults;
  // The gateway counts expected once the way back has failed.
  int reconnectsRefused;
  int exchanges;
  friend void PrintTo(const WayBackCase& c, std::ostream* out) { *out << c.name; }
};

class WayBackFailureTest : public ChannelTest, public ::testing::WithParamInterface<WayBackCase> {};

TEST_P(WayBackFailureTest, EndsDisconnectedAgain) {
  Connect();
  gateway_->SetFaults(GetParam().faults);
  gateway_->Drop();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  StartChannel(gateway_->AllotUrl());
  // This second disconnected report ends the way back, while the connected count stays at 1, from
  // Connect.
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED, 2));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_CONNECTED), 1);
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["reconnectsRefused"], GetParam().reconnectsRefused);
  EXPECT_EQ(stats["exchanges"], GetParam().exchanges);
}

INSTANTIATE_TEST_SUITE_P(
    States, WayBackFailureTest,
    ::testing::Values(
        // Closed as the fast reconnect arrives.
        WayBackCase{"WhileFastReconnecting", {"close-after=1"}, 0, 1},
        // The fast reconnect is refused, then the connection closes as the exchange arrives.
        WayBackCase{"WhileReexchanging", {"reconnect-fails=1", "close-after=2"}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, WithoutAReconnectIdTheWayBackRunsAFullExchange) {
  // The gateway hands out a reconnect id of zero, so no reconnect call is made and a second full
  // exchange runs instead.
  gateway_->SetFaults({"reconnect-id-zero=1"});
  Connect();
  gateway_->Drop();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, 2));
  EXPECT_EQ(gateway_->CallCount("NexaCore/reconnect"), 0);
  EXPECT_EQ(gateway_->Stats()["exchanges"], 2);
  EXPECT_EQ(Echo("new key").body, "new key");
}

// After a failure the next Start asks the address service again, and this time the answer lists
// this gateway.
TEST_F(EmptyListTest, StartAfterFailingFetchesTheAddressesAnew) {
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED));
  gateway_->SetFaults({"allot=self"});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  EXPECT_EQ(gateway_->Stats()["allotRequests"], 2);
}

TEST_F(LifecycleTest, StartWhileConnectingIsIgnored) {
  const auto controls = std::make_shared<ConnectionControls>();
  nexalib::ChannelSettings settings = TestSettings();
  settings.createConnection = controls->Factory();
  Channel(settings);
  // holdConnects keeps connection attempts parked in the controls until ReleaseConnects, which
  // holds the channel in CH_CONNECTING.
  controls->holdConnects = true;
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(Eventually([&] { return controls->HeldConnects() == 1; }));
  // This Start is ignored: HeldConnects stays at 1, so no second attempt began.
  StartChannel(gateway_->AllotUrl());
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_CONNECTING);
  EXPECT_EQ(controls->HeldConnects(), 1);
  controls->ReleaseConnects();
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["allotRequests"], 1);
  EXPECT_EQ(stats["connections"], 1);
}

TEST_F(LifecycleTest, EveryStartBuildsItsAddressListAfresh) {
  // The address service is down; the default server is this gateway, the saved file names
  // a second one. Left-over entries would put the saved server first on the next start.
  std::string error;
  const std::unique_ptr<GatewayProcess> saved = GatewayProcess::Start({}, error);
  ASSERT_TRUE(saved) << error;
  {
    std::ofstream file(SavedServerFile(), std::ios::binary);
    file << Utf8(saved->Address()) << "\n";
  }
  // The template points at a closed port, so each start falls back to the default server passed
  // last to Start.
  const std::wstring downService = L"http://" + ClosedAddress() + L"/x?%ls%ls";
  for (int start = 1; start <= 3; ++start) {
    Channel().Start(nexalib::NetProxy{}, downService, data_dir_.wstring(), gateway_->Address());
    // The count is cumulative, so start n waits for the n-th connected report.
    ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED, start)) << start;
    Channel().Stop();
    RunOnChannelThread(Channel());
  }
  EXPECT_EQ(gateway_->Stats()["connections"], 3);
  EXPECT_EQ(saved->Stats()["connections"], 0);
}

TEST_F(LifecycleTest, ASlowAddressServiceBlocksNothingAndStopEndsTheFetchAtOnce) {
  nexalib::ChannelSettings settings = TestSettings();
  // The fetch limit is far longer than the gateway's 2 s delay, so only Stop can end the fetch.
  settings.fetchTimeoutMs = 30000;
  Channel(settings);
  gateway_->SetFaults({"allot-delay=2000"});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(Eventually([&] { return gateway_->Stats()["allotRequests"] == 1; }));
  // The channel thread answers while the fetch waits.
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_FETCHING);
  Channel().Stop();
  RunOnChannelThread(Channel());
  // allotAnswers is still 0 right after Stop, so Stop returned without waiting for the delayed
  // answer.
  EXPECT_EQ(gateway_->Stats()["allotAnswers"], 0) << "the channel waited for the fetch";
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_IDLE);

  // The answer that comes after the stop changes nothing; a new start fetches anew.
  ASSERT_TRUE(Eventually([&] { return gateway_->Stats()["allotAnswers"] == 1; }, std::chrono::seconds(10)));
  gateway_->SetFaults({});
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_CONNECTED));
  const nlohmann::json stats = gateway_->Stats();
  EXPECT_EQ(stats["allotRequests"], 2);
  EXPECT_EQ(stats["connections"], 1);
}

TEST_F(LifecycleTest, HostNamesAreResolvedInTheirPlaceInTheList) {
  // A host name without a port comes ahead of the gateway, and the test expects exactly one
  // connection, made to the gateway.
  gateway_->SetFaults({"allot=localhost,self"});
  Connect();
  EXPECT_EQ(gateway_->Stats()["connections"], 1);
}

struct ExchangeFaultCase {
  const char* name;
  const char* fault;
  friend void PrintTo(const ExchangeFaultCase& c, std::ostream* out) { *out << c.name; }
};

class ExchangeFaultTest : public ChannelTest,
                          public ::testing::WithParamInterface<ExchangeFaultCase> {};

TEST_P(ExchangeFaultTest, AFailedExchangeMovesOnToTheNextAddressThenFails) {
  base::TestClock clock;  // a silent exchange ends at its limit when the test says so
  // Both addresses are this gateway, so the exchange fault happens twice before the channel
  // reports failure.
  gateway_->SetFaults({GetParam().fault, "allot=self,self"});
  StartChannel(gateway_->AllotUrl());
  for (int exchange = 1; exchange <= 2; ++exchange) {
    ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("NexaCore/exchangeKey") >= exchange; }));
    // Moving the clock by the control-call limit ends a silent exchange at its time limit.
    clock.Advance(base::TimeDelta::FromMilliseconds(TestSettings().controlCallTimeoutMs));
  }
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED));
  EXPECT_EQ(gateway_->Stats()["connections"], 2);
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_CONNECTED), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExchangeFaultTest,
                         ::testing::Values(ExchangeFaultCase{"Unusable", "exchange-garbage=1"},
                                           ExchangeFaultCase{"Silent", "silence=NexaCore/exchangeKey"}),
                         [](const auto& info) { return std::string(info.param.name); });

class LinkFaultTest : public ChannelTest, public ::testing::WithParamInterface<ExchangeFaultCase> {};

TEST_P(LinkFaultTest, ClosesTheLinkAndReportsItLost) {
  Connect();
  gateway_->SetFaults({GetParam().fault});
  const auto log = CompletionLog::Create();
  // The fault hits the echo's answer or the second frame; the link is reported lost while the
  // echo's callback has not run.
  Channel().AsynSend(kSession, "Echo", "echo", "x", log->Callback(), 0);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_DISCONNECTED));
  RunOnChannelThread(Channel());
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_DISCONNECTED);
  EXPECT_TRUE(log->All().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkFaultTest,
                         ::testing::Values(ExchangeFaultCase{"OversizedLength", "oversize=Echo/echo"},
                                           ExchangeFaultCase{"ClosedAfterTwoFrames", "close-after=2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ACorruptFrameIsDroppedAndTheLinkStays) {
  Connect();
  // The corrupt frame is discarded, yet the echo still ends SEND_OK and no disconnect is reported.
  gateway_->SetFaults({"corrupt=Echo/echo"});
  EXPECT_EQ(Echo("through").state, nexalib::SEND_OK);
  EXPECT_EQ(listener_.Count(EventKind::kConnect, CS_DISCONNECTED), 0);
}

TEST_F(LifecycleTest, WithoutAConnectionObjectEveryAddressFailsAtOnce) {
  nexalib::ChannelSettings settings = TestSettings();
  // The factory returns no connection object, so every address fails at once and nothing reaches
  // the gateway.
  settings.createConnection = [](net::INetConnect** out, net::INetConnectCallback*,
                                 boost::asio::io_context&) {
    *out = nullptr;
    return false;
  };
  Channel(settings);
  StartChannel(gateway_->AllotUrl(), gateway_->Address());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED));
  EXPECT_EQ(gateway_->Stats()["connections"], 0);
}

TEST_F(LifecycleTest, AGatewayThatIsDownCostsNoCpuWhileTheChannelWaits) {
  nexalib::ChannelSettings settings = TestSettings();
  // A 20 ms heartbeat would make any busy timer loop show up in the CPU measure.
  settings.heartbeatIntervalMs = 20;
  settings.heartbeatSlackMs = 1;
  Channel(settings);
  gateway_->Quit();
  // Both the address service and the default server are closed addresses, so the start ends in
  // CS_FAILED with no link.
  StartChannel(L"http://" + ClosedAddress() + L"/x?%ls%ls", ClosedAddress());
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, CS_FAILED));

  const auto cpuBefore = ProcessCpuTime();
  // The wait is what is measured: half a second of real timers, with a heartbeat
  // every 20 ms, must cost next to no CPU.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto cpu = ProcessCpuTime() - cpuBefore;
  // 100 ms of CPU over 500 ms of waiting would be a fifth of a core.
  EXPECT_LT(cpu, std::chrono::milliseconds(100)) << "busy while waiting";
}

}  // namespace
}  // namespace channel_test
