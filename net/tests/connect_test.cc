#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "net/crypto.h"
#include "net/net_connect.h"
#include "net/resolve.h"
#include "net/src/network_thread.h"
#include "net/src/resolve_within.h"
#include "net/tests/support/loop_thread.h"
#include "net/tests/support/loopback.h"
#include "net/tests/support/network_thread_drain.h"
#include "net/tests/support/platform_quirks.h"
#include "net/tests/support/recording_callback.h"
#include "net/tests/support/test_connection.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using testing::CLoopbackListener;
using testing::CLoopThread;
using testing::CRecordingCallback;
using testing::CTestConnection;
using testing::Event;

// Where a connection runs: on the library's network thread, or on the loop of a thread
// that owns it.
enum class Runner { kNetworkThread, kOwnLoop };

// Connects `connection` to the listener and returns the server side.
boost::asio::ip::tcp::socket ConnectTo(CLoopbackListener& listener, CTestConnection& connection) {
  EXPECT_EQ(connection->Connect("127.0.0.1", listener.Port()), RES_PENDING);
  auto server = listener.Accept();
  EXPECT_TRUE(connection.Callback().WaitForEvent(Event::kConnect));
  EXPECT_EQ(connection.Callback().CodeOf(Event::kConnect), RES_OK);
  return server;
}

class Connection : public ::testing::TestWithParam<Runner> {
 protected:
  boost::asio::ip::tcp::socket ConnectToListener() { return ConnectTo(listener_, connection_); }

  CLoopbackListener listener_;
  CLoopThread loop_;
  CTestConnection connection_{detail::kConnectTimeLimit, GetParam() == Runner::kOwnLoop
                                                             ? loop_.Context()
                                                             : detail::NetworkContext()};
  CRecordingCallback& callback_ = connection_.Callback();
};

INSTANTIATE_TEST_SUITE_P(Runners, Connection,
                         ::testing::Values(Runner::kNetworkThread, Runner::kOwnLoop),
                         [](const ::testing::TestParamInfo<Runner>& info) {
                           return info.param == Runner::kOwnLoop ? "OwnLoop" : "NetworkThread";
                         });

TEST_P(Connection, SendsManyFramesInOrderAndReceives) {
  auto server = ConnectToListener();
  EXPECT_TRUE(connection_->IsConnected());

  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    std::string frame = std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i % 300), 'f') + ";";
    ASSERT_EQ(connection_->Send(frame.data(), static_cast<int>(frame.size())), 0);
    expected += frame;
  }
  EXPECT_EQ(testing::ReadExactly(server, expected.size()), expected);
  EXPECT_TRUE(callback_.WaitForEvent(Event::kSend));

  std::string reply = RandomBytes(200 * 1024);
  testing::WriteAll(server, reply);
  ASSERT_TRUE(callback_.WaitForReceived(reply.size()));
  EXPECT_EQ(callback_.Received(), reply);
}

TEST_P(Connection, OffersUntakenBytesAgainFirst) {
  callback_.SetTakeLimit(3);
  auto server = ConnectToListener();
  testing::WriteAll(server, "abcdefgh");
  ASSERT_TRUE(callback_.WaitForReceived(3));
  testing::WriteAll(server, "ij");  // the next read offers the remainder first
  ASSERT_TRUE(callback_.WaitForReceived(6));
  callback_.SetTakeLimit(-1);
  testing::WriteAll(server, "k");
  ASSERT_TRUE(callback_.WaitForReceived(11));
  EXPECT_EQ(callback_.Received(), "abcdefghijk");
}

TEST_P(Connection, ReportsAnOrderlyPeerClose) {
  auto server = ConnectToListener();
  testing::WriteAll(server, "last words");
  server.shutdown(boost::asio::socket_base::shutdown_send);
  ASSERT_TRUE(callback_.WaitForEvent(Event::kClose));
  EXPECT_EQ(callback_.Received(), "last words");
  EXPECT_FALSE(connection_->IsConnected());
  EXPECT_EQ(connection_->Send("x", 1), RES_NOT_CONNECTED);
}

TEST_P(Connection, ReportsAResetAsError) {
  auto server = ConnectToListener();
  testing::ResetConnection(server);
  if (testing::ResetMayArriveAsOrderlyClose()) {
    ASSERT_TRUE(callback_.WaitForAnyEvent({Event::kError, Event::kClose}));
  } else {
    ASSERT_TRUE(callback_.WaitForEvent(Event::kError));
    EXPECT_EQ(callback_.CodeOf(Event::kError), RES_RESET);
  }
  EXPECT_FALSE(connection_->IsConnected());
}

TEST_P(Connection, ReportsARefusedPort) {
  EXPECT_EQ(connection_.ConnectAndWait("127.0.0.1", testing::UnusedPort()), RES_REFUSED);
  EXPECT_FALSE(connection_->IsConnected());
}

TEST_P(Connection, RejectsBadArgumentsAndEarlySends) {
  EXPECT_EQ(connection_->Connect(nullptr, 80), RES_BAD_ARGUMENT);
  EXPECT_EQ(connection_->Connect("", 80), RES_BAD_ARGUMENT);
  EXPECT_EQ(connection_->Connect("127.0.0.1", 0), RES_BAD_ARGUMENT);
  EXPECT_EQ(connection_->Connect("127.0.0.1", 65536), RES_BAD_ARGUMENT);
  EXPECT_EQ(connection_->Send("x", 1), RES_NOT_CONNECTED);
  EXPECT_EQ(connection_->Send(nullptr, 1), RES_BAD_ARGUMENT);
  EXPECT_FALSE(connection_->IsConnected());
  EXPECT_EQ(callback_.EventCount(), 0u);

  INetConnect* none = reinterpret_cast<INetConnect*>(1);
  EXPECT_FALSE(CreateNetConnect(&none, nullptr));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(CreateNetConnect(nullptr, &callback_));
}

TEST_P(Connection, ConnectsAgainAfterClose) {
  auto first = ConnectToListener();
  connection_->Close();
  connection_->Close();
  EXPECT_FALSE(connection_->IsConnected());
  EXPECT_EQ(testing::ReadExactly(first, 1), "") << "the old stream was closed";

  ASSERT_EQ(connection_->Connect("127.0.0.1", listener_.Port()), RES_PENDING);
  auto second = listener_.Accept();
  ASSERT_TRUE(callback_.WaitForEvent(Event::kConnect, 10s, 2));
  EXPECT_TRUE(connection_->IsConnected());
  ASSERT_EQ(connection_->Send("again", 5), 0);
  EXPECT_EQ(testing::ReadExactly(second, 5), "again");
}

// A close right after a send (the stop of a virtual connection, then the channel's Stop)
// still delivers the send: more than the socket buffers hold is in flight at the close.
TEST_P(Connection, CloseWritesWhatWasSentBeforeIt) {
  auto server = ConnectToListener();
  const std::string payload = std::string(16 * 1024 * 1024, 'x') + "END";
  ASSERT_EQ(connection_->Send(payload.data(), static_cast<int>(payload.size())), 0);
  connection_->Close();
  EXPECT_EQ(testing::ReadUntil(server, "END"), payload);
  EXPECT_EQ(testing::ReadExactly(server, 1), "") << "closed once written";
}

// A connection run by the loop of the thread that owns it, as the channel runs its own.
class ConnectionOnItsLoop : public ::testing::Test {
 protected:
  CLoopbackListener listener_;
  std::unique_ptr<CLoopThread> loop_ = std::make_unique<CLoopThread>();
  CTestConnection connection_{detail::kConnectTimeLimit, loop_->Context()};
  boost::asio::ip::tcp::socket server_ = ConnectTo(listener_, connection_);

  // Sends `payload` and closes, in the loop's last task; returns once the loop stopped.
  void CloseAsTheLastTask(const std::string& payload) {
    loop_->RunOn([&] {
      ASSERT_EQ(connection_->Send(payload.data(), static_cast<int>(payload.size())), 0);
      connection_->Close();
      loop_->StopAfterCurrentTask();
    });
    loop_->Join();
  }
};

// Reads `size` bytes on a helper thread. Nothing when they did not come within `limit`;
// the peer's socket is then shut down, which ends the read.
std::optional<std::string> ReadWithin(boost::asio::ip::tcp::socket& socket, std::size_t size,
                                      std::chrono::milliseconds limit = 10s) {
  auto read = std::async(std::launch::async, [&] { return testing::ReadExactly(socket, size); });
  if (read.wait_for(limit) == std::future_status::ready) return read.get();
  boost::system::error_code ignored;
  socket.shutdown(boost::asio::socket_base::shutdown_both, ignored);
  read.wait();
  return std::nullopt;
}

// Reads through `terminator`, then what follows until the stream ends.
std::string ReadToTheEnd(boost::asio::ip::tcp::socket& socket, const std::string& terminator) {
  std::string read = testing::ReadUntil(socket, terminator);
  return read + testing::ReadExactly(socket, 1);
}

TEST_F(ConnectionOnItsLoop, ASendThereGoesOutAtOnceButBehindSendsStillOnTheirWay) {
  loop_->RunOn([&] {
    // The loop is busy with this task, so only a write made by Send itself can arrive.
    ASSERT_EQ(connection_->Send("now", 3), 0);
    EXPECT_EQ(ReadWithin(server_, 3), "now");
    // Sends from another thread wait for the loop, and one made here comes after them.
    std::thread other([&] {
      EXPECT_EQ(connection_->Send("1", 1), 0);
      EXPECT_EQ(connection_->Send("2", 1), 0);
    });
    other.join();
    EXPECT_EQ(connection_->Send("3", 1), 0);
  });
  EXPECT_EQ(ReadWithin(server_, 3), "123");
}

// A close on the loop while more is being written than the socket buffers hold, made by
// the loop's last task before it stops: the draining has begun and counts by the time the
// task returns, so that the end of the process waits for it.
TEST_F(ConnectionOnItsLoop, ACloseThereDrainsOnceTheLoopRunsAgain) {
  const std::string payload = std::string(16 * 1024 * 1024, 'x') + "END";
  auto received = std::async(std::launch::async, [&] { return ReadToTheEnd(server_, "END"); });
  CloseAsTheLastTask(payload);
  EXPECT_FALSE(detail::WaitForDrains(0ms)) << "draining while the loop is stopped";
  loop_->Resume();
  const std::string got = received.get();
  EXPECT_EQ(got.size(), payload.size()) << "everything, then the end of the stream";
  EXPECT_TRUE(got == payload);
  EXPECT_TRUE(detail::WaitForDrains(10s));
}

TEST_F(ConnectionOnItsLoop, ALoopThatGoesAwayTakesADrainingSessionWithIt) {
  const std::string payload = std::string(16 * 1024 * 1024, 'x') + "END";
  auto received = std::async(std::launch::async, [&] { return ReadToTheEnd(server_, "END"); });
  CloseAsTheLastTask(payload);
  loop_.reset();
  EXPECT_LT(received.get().size(), payload.size()) << "the stream ended";
  EXPECT_TRUE(detail::WaitForDrains(10s)) << "nothing is left counting as draining";
}

// The channel destroys its callback right after Close(): nothing may reach it afterwards,
// even with data and a peer close racing from the network thread.
TEST(ConnectionClose, NoCallbackAfterCloseReturnsFromAnotherThread) {
  CLoopbackListener listener;
  for (int round = 0; round < 20; ++round) {
    auto callback = std::make_unique<CRecordingCallback>();
    INetConnect* connection = nullptr;
    ASSERT_TRUE(CreateNetConnect(&connection, callback.get()));
    ASSERT_EQ(connection->Connect("127.0.0.1", listener.Port()), RES_PENDING);
    auto server = listener.Accept();
    ASSERT_TRUE(callback->WaitForEvent(Event::kConnect));
    std::thread flood([&server] {
      boost::system::error_code ignored;
      std::string chunk(4096, 'z');
      for (int i = 0; i < 50; ++i) boost::asio::write(server, boost::asio::buffer(chunk), ignored);
      server.close(ignored);
    });
    ASSERT_TRUE(callback->WaitForReceived(1));
    connection->Close();
    callback->ForbidCalls();
    flood.join();
    testing::DrainNetworkThread();
    EXPECT_EQ(callback->ForbiddenCalls(), 0) << "round " << round;
    connection->Close();
    callback.reset();  // ASan reports any later use
    delete connection;
  }
}

// A callback that closes its own connection from inside OnRecv.
class CClosingCallback : public CRecordingCallback {
 public:
  INetConnect* connection = nullptr;
  int OnRecv(const char* data, int length) override {
    int taken = CRecordingCallback::OnRecv(data, length);
    connection->Close();
    ForbidCalls();
    return taken;
  }
};

TEST(ConnectionClose, CloseInsideACallbackStopsFurtherCalls) {
  CLoopbackListener listener;
  CClosingCallback callback;
  ASSERT_TRUE(CreateNetConnect(&callback.connection, &callback));
  std::unique_ptr<INetConnect> connection(callback.connection);
  ASSERT_EQ(connection->Connect("127.0.0.1", listener.Port()), RES_PENDING);
  auto server = listener.Accept();
  testing::WriteAll(server, "one");
  ASSERT_TRUE(callback.WaitForReceived(3));
  boost::system::error_code ignored;
  boost::asio::write(server, boost::asio::buffer(std::string("two")), ignored);
  server.close(ignored);
  testing::DrainNetworkThread();
  EXPECT_EQ(callback.ForbiddenCalls(), 0);
  EXPECT_EQ(callback.Received(), "one");
  EXPECT_FALSE(connection->IsConnected());
}

TEST(ConnectionTimeLimit, ReportsATimeOutWhenTheConnectHangs) {
  // A listener whose queue is full and who never accepts leaves the next connect hanging.
  CLoopbackListener listener(1);
  boost::asio::io_context context;
  std::vector<boost::asio::ip::tcp::socket> fillers;
  for (int i = 0; i < 4; ++i) {
    // Started at once without blocking.
    fillers.emplace_back(context);
    fillers.back().async_connect({boost::asio::ip::address_v4::loopback(), listener.Port()},
                                 [](const boost::system::error_code&) {});
  }
  // The queue has taken what it takes once a filler's connect has ended.
  ASSERT_EQ(context.run_one_for(10s), 1u);

  CTestConnection connection(200ms);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", listener.Port(), 5s), RES_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_FALSE(connection->IsConnected());
}

// The resolution's result, waited for on the test's thread.
std::optional<std::vector<std::string>> ResolveAndWait(const std::string& name) {
  std::promise<std::vector<std::string>> result;
  const auto operation = DomainToIpList(name, 5000, [&](std::vector<std::string> addresses) {
    result.set_value(std::move(addresses));
  });
  auto future = result.get_future();
  if (future.wait_for(10s) != std::future_status::ready) return std::nullopt;
  return future.get();
}

TEST(DomainToIpList, ResolvesLoopbackNamesAsTextOffTheCallersThread) {
  const auto local = ResolveAndWait("localhost");
  ASSERT_TRUE(local);
  EXPECT_NE(std::find(local->begin(), local->end(), "127.0.0.1"), local->end());
  EXPECT_EQ(ResolveAndWait("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(ResolveAndWait(""), std::vector<std::string>{});
}

TEST(DomainToIpList, ALookupPastItsTimeLimitReportsNothingFound) {
  std::promise<std::vector<std::string>> result;
  detail::LookupStart neverAnswers = [](ResolveDone) {};
  const auto started = std::chrono::steady_clock::now();
  (void)detail::ResolveWithin(neverAnswers, 50ms, [&](std::vector<std::string> addresses) {
    result.set_value(std::move(addresses));
  });
  auto future = result.get_future();
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(future.get().empty());
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);

  // A result after the limit is dropped: `done` ran once.
  std::atomic<int> reports{0};
  std::promise<void> reported;
  ResolveDone late;  // touched on the network thread only
  (void)detail::ResolveWithin([&](ResolveDone found) { late = std::move(found); }, 1ms,
                              [&](std::vector<std::string>) {
                                if (++reports == 1) reported.set_value();
                              });
  ASSERT_EQ(reported.get_future().wait_for(10s), std::future_status::ready);
  boost::asio::post(detail::NetworkContext(), [&] { late({"127.0.0.1"}); });
  testing::DrainNetworkThread();
  EXPECT_EQ(reports, 1);
}

TEST(DomainToIpList, ACancelledResolutionNeverReports) {
  // The network thread is held until every lookup is cancelled, so none can finish first.
  std::promise<void> release;
  boost::asio::post(detail::NetworkContext(), [future = release.get_future()] { future.wait(); });
  std::atomic<int> reports{0};
  std::vector<std::unique_ptr<PendingOperation>> operations;
  for (int i = 0; i < 50; ++i) {
    operations.push_back(
        DomainToIpList("localhost", 5000, [&](std::vector<std::string>) { ++reports; }));
    operations.back()->Cancel();
    operations.back()->Cancel();  // repeatable
  }
  release.set_value();
  testing::DrainNetworkThread();
  testing::DrainNetworkThread();
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace net
