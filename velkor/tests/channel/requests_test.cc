// Requests, notifications, virtual connections and pushes against a real gateway.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/test_clock.h"
#include "base/time.h"
#include "nexa/control_records.h"
#include "nexa/nexa_channel_impl.h"
#include "velkor/seams_for_testing.h"
#include "velkor/tests/channel/support/channel_harness.h"

namespace channel_test {
namespace {

using namespace std::chrono_literals;
using nexalib::CS_CLOSED;
using nexalib::CS_CLOSED_BY_SERVER;
using nexalib::CS_CONNECTED;
using nexalib::CS_FAILED;
using nexalib::CS_TIMEOUT;
using nexalib::SEND_OK;
using nexalib::SEND_TIMEOUT;

// Adds two helpers over ChannelTest: a send with a limit in milliseconds made on the channel
// thread, and opening a virtual connection that waits for its outcome.
class RequestsTest : public ChannelTest {
 protected:
  // Sends on the channel thread, where the impl takes milliseconds.
  void SendWithLimitMs(const std::string& call, int timeoutMs,
                       const std::shared_ptr<CompletionLog>& log) {
    // call is "Interface/method"; for example, "Silent/call" is sent as interface "Silent", method
    // "call".
    const size_t slash = call.find('/');
    nexalib::CNexaChannelImpl& impl = nexalib::ChannelForTesting::Impl(Channel());
    // Everything but impl is captured by value because the task runs later on the channel thread;
    // the copied shared_ptr keeps the log alive until then.
    impl.message_loop()->PostTask(FROM_HERE, [&impl, call, slash, timeoutMs, log] {
      impl.AsynSend(kSession, call.substr(0, slash), call.substr(slash + 1), "body",
                    log->Callback(), timeoutMs);
    });
  }

  void OpenVConn() {
    Channel().CreateVConn(kSession, "cluster", "route", "key");
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(listener_.WaitFor(EventKind::kVConnect, CS_CONNECTED));
  }
};

TEST_F(RequestsTest, AResponseCompletesTheRequestWithItsNamesAndBody) {
  Connect();
  // Checks that the body survives the round trip unchanged and that the completion carries the
  // request's names and session id.
  const Completion completion = Echo(std::string(300, 'z'));  // compressed on the way
  EXPECT_EQ(completion.state, SEND_OK);
  EXPECT_EQ(completion._interface, "Echo");
  EXPECT_EQ(completion._method, "echo");
  EXPECT_EQ(completion.body, std::string(300, 'z'));
  EXPECT_EQ(completion.sessionId, kSession);
}

TEST_F(RequestsTest, RequestsTakeSuccessiveSeqIdsAndANotificationCarriesTheNext) {
  Connect();  // the key exchange took seqId 0
  // A limit of 0 means no limit, and {} passes no callback.
  Channel().AsynSend(kSession, "Probe", "a", "", {}, 0);
  Channel().NotifySend(kSession, "Probe", "n", "");
  Channel().AsynSend(kSession, "Probe", "b", "", {}, 0);
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("Probe/b") == 1; }));
  const nlohmann::json calls = gateway_->Stats()["calls"];
  // Traced: the key exchange took 0, request a took 1, the notification carries 2 without using it
  // up, so request b also gets 2.
  EXPECT_EQ(calls["Probe/a"]["lastSeqId"], 1);
  EXPECT_EQ(calls["Probe/n"]["lastSeqId"], 2);
  EXPECT_EQ(calls["Probe/b"]["lastSeqId"], 2);
}

// Request limits count on the channel's clock, which these tests move: a limit passes
// when the test says so, whatever the machine's load.
class RequestLimitsTest : public RequestsTest {
 protected:
  // Converts to base::TimeDelta; the channel's timers see time pass only through these calls.
  void Advance(std::chrono::milliseconds by) {
    clock_.Advance(base::TimeDelta::FromMilliseconds(by.count()));
  }
  // Long past every limit of these tests.
  static constexpr std::chrono::minutes kLongAfter{10};

  base::TestClock clock_;  // before the channel, whose timers it holds
};

TEST_F(RequestLimitsTest, ALimitEndsTheRequestWithTimeoutAndNoLimitWaitsForever) {
  Connect();
  const auto limited = CompletionLog::Create();
  const auto unlimited = CompletionLog::Create();
  const auto sent = base::TickClock::now();
  // Both requests are posted to the channel thread; one has a 100 ms limit and the other has none.
  SendWithLimitMs("Silent/call", 100, limited);
  SendWithLimitMs("Silent/call", 0, unlimited);
  RunOnChannelThread(Channel());  // both are out
  // 99 ms is one short of the limit; the next millisecond reaches it exactly.
  Advance(99ms);
  EXPECT_TRUE(limited->All().empty()) << "ended before its limit";
  Advance(1ms);
  ASSERT_TRUE(limited->WaitFor(1));
  const Completion timedOut = limited->All().front();
  EXPECT_EQ(timedOut.state, SEND_TIMEOUT);
  EXPECT_EQ(timedOut._interface, "Silent");
  EXPECT_EQ(timedOut._method, "call");
  EXPECT_EQ(timedOut.body, "");
  // Exactly 100 ms, because time moved only through the two Advance calls.
  EXPECT_EQ(timedOut.at - sent, 100ms);
  // Ten minutes on, the request without a limit has still not ended.
  Advance(kLongAfter);
  RunOnChannelThread(Channel());
  EXPECT_TRUE(unlimited->All().empty());
}

TEST_F(RequestLimitsTest, EachRequestTimesOutAtItsOwnLimitWhateverTheOrderOfSending) {
  Connect();
  // Past the limit of the key exchange (300 ms), so that the first request below is the
  // only limit the channel waits for when the shorter one arrives.
  Advance(400ms);
  const auto log = CompletionLog::Create();
  const auto sent = base::TickClock::now();
  // Limits sorted by due time are short 100, middle 300, long 1500, which is not the order of
  // sending.
  SendWithLimitMs("Silent/long", 1500, log);
  SendWithLimitMs("Silent/short", 100, log);  // sent later, due first
  SendWithLimitMs("Echo/echo", 300, log);     // answered: never times out
  SendWithLimitMs("Silent/middle", 300, log);
  // All four are out before the clock moves: the echo's answer may come back before
  // the last send has even reached the channel's thread.
  RunOnChannelThread(Channel());
  // The echo's answer needs no clock movement, so it is the first entry of the log.
  ASSERT_TRUE(log->WaitFor(1)) << "the answer comes before any limit passes";
  // A single advance passes all three limits; each completion's time equals its own limit, so each
  // fired at its own due time within the advance rather than all at 1500.
  Advance(1500ms);
  ASSERT_TRUE(log->WaitFor(4));
  const std::vector<Completion> all = log->All();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].state, SEND_OK);
  struct Expected {
    const char* method;
    std::chrono::milliseconds limit;
  };
  const Expected timedOut[] = {{"short", 100ms}, {"middle", 300ms}, {"long", 1500ms}};
  for (size_t i = 0; i < std::size(timedOut); ++i) {
    SCOPED_TRACE(timedOut[i].method);
    EXPECT_EQ(all[i + 1].state, SEND_TIMEOUT);
    EXPECT_EQ(all[i + 1]._method, timedOut[i].method);
    EXPECT_EQ(all[i + 1].at - sent, timedOut[i].limit);
  }
  // Long after every limit, no request completes a second time.
  Advance(kLongAfter);
  RunOnChannelThread(Channel());
  EXPECT_EQ(log->All().size(), 4u);
}

TEST_F(RequestLimitsTest, TheFacadeCountsTheLimitInSeconds) {
  Connect();
  const auto log = CompletionLog::Create();
  const auto sent = base::TickClock::now();
  // The facade takes seconds, so 1 becomes a 1000 ms limit: nothing at 999 ms, a timeout at 1000
  // ms.
  Channel().AsynSend(kSession, "Silent", "call", "", log->Callback(), 1);
  RunOnChannelThread(Channel());
  Advance(999ms);
  EXPECT_TRUE(log->All().empty());
  Advance(1ms);
  ASSERT_TRUE(log->WaitFor(1));
  EXPECT_EQ(log->All().front().state, SEND_TIMEOUT);
  EXPECT_EQ(log->All().front().at - sent, 1000ms);
}

TEST(TimeoutMillisecondsTest, ConvertsSecondsAndClamps) {
  // Seconds times 1000; zero and negative values give 0; int max stays int max instead of
  // overflowing.
  EXPECT_EQ(nexalib::TimeoutMilliseconds(10), 10000);
  EXPECT_EQ(nexalib::TimeoutMilliseconds(0), 0);
  EXPECT_EQ(nexalib::TimeoutMilliseconds(-3), 0);
  EXPECT_EQ(nexalib::TimeoutMilliseconds(std::numeric_limits<int>::max()),
            std::numeric_limits<int>::max());
}

TEST_F(RequestLimitsTest, AResponseAfterTheTimeoutIsIgnored) {
  Connect();
  // The gateway holds its answer to Echo/echo for 300, past the 100 ms limit below.
  gateway_->SetFaults({"delay:Echo/echo=300"});
  const auto log = CompletionLog::Create();
  SendWithLimitMs("Echo/echo", 100, log);
  RunOnChannelThread(Channel());
  Advance(100ms);
  ASSERT_TRUE(log->WaitFor(1));
  EXPECT_EQ(log->All().front().state, SEND_TIMEOUT);
  // The late answer comes before that of the next echo, which the gateway holds as
  // long, and is dropped: the link stays and nothing runs twice.
  EXPECT_EQ(Echo("still up").state, SEND_OK);
  // Still one entry: the late answer did not reach the callback a second time.
  EXPECT_EQ(log->All().size(), 1u);
}

struct VConnCase {
  const char* name;
  std::vector<std::string> faults;
  nexalib::CONNECT_STATE expected;
  // Lets gtest print only the case's name when it reports a failure.
  friend void PrintTo(const VConnCase& c, std::ostream* out) { *out << c.name; }
};

class VConnStartTest : public RequestsTest, public ::testing::WithParamInterface<VConnCase> {};

TEST_P(VConnStartTest, ReportsTheOutcomeToTheListenerOfItsSessionId) {
  Connect();
  gateway_->SetFaults(GetParam().faults);
  RecordingListener other;
  // A listener under another session id, which must receive nothing.
  Channel().AddListener(&other, kSession + 1);
  Channel().CreateVConn(kSession, "cluster", "route", "key");
  ASSERT_TRUE(listener_.WaitFor(EventKind::kVConnect, GetParam().expected));
  RunOnChannelThread(Channel());
  EXPECT_EQ(listener_.Events().size(), 2u);  // CS_CONNECTED of the link, then this
  EXPECT_TRUE(other.Events().empty());
  // other is a local destroyed at the end of this body, so it is removed from the channel first.
  Channel().RemoveListener(kSession + 1);
}

// No fault opens the connection; vconn-code=7 makes it fail; a silent ScSession/start makes it
// time out. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VConnStartTest,
    ::testing::Values(VConnCase{"Opened", {}, CS_CONNECTED},
                      VConnCase{"Refused", {"vconn-code=7"}, CS_FAILED},
                      VConnCase{"Unanswered", {"silence=ScSession/start"}, CS_TIMEOUT}),
    [](const auto& info) { return std::string(info.param.name); });

struct PushCase {
  const char* name;
  std::string query;
  nexalib::CONNECT_STATE expected;
  friend void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }
};

class VConnStopPushTest : public RequestsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(VConnStopPushTest, ClosesTheVirtualConnection) {
  Connect();
  OpenVConn();
  // The case's query is appended to a stop push for session 1.
  ASSERT_EQ(gateway_->Push("kind=stop&session=1" + GetParam().query), 1);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kVConnect, GetParam().expected));
  // The stop is reported as a virtual connection state, never as a notification.
  EXPECT_EQ(listener_.NotifyCount(), 0);
}

// A code gives CS_CLOSED_BY_SERVER, no field at all gives CS_CLOSED, and an unknown field without
// a code also gives CS_CLOSED_BY_SERVER.
INSTANTIATE_TEST_SUITE_P(
    Codes, VConnStopPushTest,
    ::testing::Values(PushCase{"WithCode", "&code=5", CS_CLOSED_BY_SERVER},
                      PushCase{"WithoutCode", "", CS_CLOSED},
                      PushCase{"Unreadable", "&garbage=1", CS_CLOSED_BY_SERVER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestsTest, PushesReachTheListenerOfTheirSessionIdExceptTheChannelsOwn) {
  Connect();
  ASSERT_EQ(gateway_->Push("kind=renew&session=1"), 1);
  ASSERT_EQ(gateway_->Push("kind=notify&session=9&interface=App&method=lost&body=00"), 1);
  ASSERT_EQ(gateway_->Push("kind=notify&session=1&interface=App&method=news&body=6869"), 1);
  ASSERT_TRUE(listener_.WaitFor(EventKind::kNotify, nexalib::CS_DISCONNECTED));
  // Lets any delivery still queued on the channel thread finish before the events are counted.
  RunOnChannelThread(Channel());
  const std::vector<ListenerEvent> events = listener_.Events();
  // Of the three pushes, only the notify for session 1 arrives as a notification; neither the
  // renew nor session 9's notify does.
  ASSERT_EQ(listener_.NotifyCount(), 1);
  EXPECT_EQ(events.back()._interface, "App");
  EXPECT_EQ(events.back()._method, "news");
  EXPECT_EQ(events.back().data, "hi");
}

TEST_F(RequestsTest, DestroyVConnSendsStopOnlyWhileConnected) {
  Connect();
  Channel().DestroyVConn(kSession);
  // While connected, DestroyVConn sends ScSession/stop under the session's id.
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("ScSession/stop") == 1; }));
  const nlohmann::json stop = gateway_->Stats()["calls"]["ScSession/stop"];
  EXPECT_EQ(stop["lastSessionId"], kSession);
  EXPECT_EQ(stop["lastBody"], "010501");  // DestroyVConnReq with sessionId 1

  Channel().Stop();
  Channel().DestroyVConn(kSession);
  RunOnChannelThread(Channel());
  // After Stop, a second DestroyVConn sends nothing, so the count stays at 1 and the listener
  // still has only its one event.
  EXPECT_EQ(gateway_->CallCount("ScSession/stop"), 1);
  EXPECT_EQ(listener_.Events().size(), 1u);
}

TEST_F(RequestsTest, TheWrappedPairTravelsInsideAWrappedString) {
  Connect();
  Channel().NotifySend(kSession, "zq", "s", "payload");
  // Waits until the gateway has counted the call before reading the body it recorded.
  ASSERT_TRUE(Eventually([&] { return gateway_->CallCount("zq/s") == 1; }));
  // The gateway unwraps it; an unwrapped body would not unpack and arrive empty.
  EXPECT_EQ(gateway_->Stats()["calls"]["zq/s"]["lastBody"], "7061796c6f6164");
}

TEST_F(RequestsTest, ListenerAndCallbacksMayCallBackIntoTheChannel) {
  std::atomic<bool> removed{false};
  const auto first = CompletionLog::Create();
  const auto followUp = CompletionLog::Create();
  // The chain of re-entry: the connected event sends the first echo and opens a virtual
  // connection; the first echo's completion sends the follow-up; the follow-up's completion stops
  // the channel; the virtual connection's outcome removes the listener from inside its own call.
  first->inside = [&](const Completion&) {
    Channel().AsynSend(kSession, "Echo", "echo", "again", followUp->Callback(), 10);
  };
  followUp->inside = [&](const Completion&) { Channel().Stop(); };
  listener_.inside = [&](const ListenerEvent& event) {
    if (event.kind == EventKind::kConnect && event.state == CS_CONNECTED) {
      Channel().AsynSend(kSession, "Echo", "echo", "from listener", first->Callback(), 10);
      Channel().CreateVConn(kSession, "cluster", "route", "key");
    } else if (event.kind == EventKind::kVConnect) {
      Channel().RemoveListener(kSession);  // its own, from inside its call
      removed = true;
    }
  };
  StartChannel(gateway_->AllotUrl());
  ASSERT_TRUE(followUp->WaitFor(1));
  ASSERT_TRUE(Eventually([&] { return removed.load(); }));
  RunOnChannelThread(Channel());
  EXPECT_EQ(first->All().front().body, "from listener");
  EXPECT_EQ(followUp->All().front().body, "again");
  // Stop, called from a completion callback, still brings the channel back to CH_IDLE.
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_IDLE);

  // Removed: a new link reports to nobody.
  const size_t seen = listener_.Events().size();
  StartChannel(gateway_->AllotUrl());
  // Two exchanges show that the second link finished its key exchange, yet the removed listener
  // saw no new event.
  ASSERT_TRUE(Eventually([&] { return gateway_->Stats()["exchanges"] == 2; }));
  RunOnChannelThread(Channel());
  EXPECT_EQ(listener_.Events().size(), seen);
}

}  // namespace
}  // namespace channel_test
