// Requests through AsynSend against the test gateway on loopback beside a raw TCP echo
// of the same message size, with 1 and 64 requests in flight. The two are measured in
// alternating rounds inside one process, so that both see the same placement of
// threads on cores; each round gives our rate as a share of the raw echo's (in %) and
// our p99 latency as a multiple of its p99. Reported: the median over the rounds with
// the lowest and highest round ("_lo", "_hi"), and "vs_limit_pct", the median figure
// against its limit (at most 100 meets it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure/spread.h"
#include "velkor/tests/channel/support/channel_harness.h"

namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr size_t kMessageSize = 256;
constexpr int kRequestsPerRound = 2000;
constexpr int kRounds = 15;
// Goals: at least half the raw echo's rate, at most twice its p99 with one in flight.
constexpr double kSharePctLimit = 50;
constexpr double kP99Limit = 2.0;

std::string RandomMessage() {
  std::mt19937 random(7);
  std::string message(kMessageSize, '\0');
  for (char& c : message) c = static_cast<char>(random());
  return message;
}

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Round {
  double perSecond = 0;
  double p99Us = 0;
};

Round Summarise(Clock::time_point start, const std::vector<double>& latenciesUs) {
  const double seconds = MicrosecondsSince(start) / 1e6;
  return {static_cast<double>(latenciesUs.size()) / seconds, measure::Quantile(latenciesUs, 0.99)};
}

// One gateway and one connected channel for the whole run.
class ChannelUnderTest {
 public:
  static ChannelUnderTest& Get() {
    static ChannelUnderTest instance;
    return instance;
  }
  bool ready() const { return ready_; }

  Round Run(int window, const std::string& message) {
    // Shared with the callbacks, which notify after unlocking (a waiter woken under the
    // lock would only block on it again) and so may still touch it after the last wait.
    struct Progress {
      std::mutex mutex;
      std::condition_variable changed;
      int inFlight = 0;
      std::vector<double> latenciesUs;
    };
    const auto progress = std::make_shared<Progress>();
    progress->latenciesUs.reserve(kRequestsPerRound);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRequestsPerRound; ++i) {
      {
        std::unique_lock lock(progress->mutex);
        progress->changed.wait(lock, [&] { return progress->inFlight < window; });
        ++progress->inFlight;
      }
      const Clock::time_point sent = Clock::now();
      channel_->AsynSend(
          channel_test::kSession, "Echo", "echo", message,
          [progress, sent](nexalib::SEND_STATE, const std::string&, const std::string&,
                           const std::string&, const nexalib::ReqInfo&) {
            const double us = MicrosecondsSince(sent);
            {
              std::lock_guard lock(progress->mutex);
              progress->latenciesUs.push_back(us);
              --progress->inFlight;
            }
            progress->changed.notify_all();
          },
          10);
    }
    std::unique_lock lock(progress->mutex);
    progress->changed.wait(lock, [&] { return progress->latenciesUs.size() == kRequestsPerRound; });
    return Summarise(start, progress->latenciesUs);
  }

 private:
  ChannelUnderTest() {
    setenv("VELKOR_GATEWAY", CHANNEL_BENCH_GATEWAY, 0);
    std::string error;
    gateway_ = channel_test::GatewayProcess::Start({}, error);
    if (!gateway_) return;
    folder_ = channel_test::MakeTempFolder("channel-bench");
    channel_ = std::make_unique<nexalib::CNexaChannel>(channel_test::TestSettings());
    channel_->AddListener(&listener_, channel_test::kSession);
    channel_->Start(nexalib::NetProxy{}, gateway_->AllotUrl(), folder_.wstring(), L"");
    ready_ = listener_.WaitFor(channel_test::EventKind::kConnect, nexalib::CS_CONNECTED);
  }

  std::unique_ptr<channel_test::GatewayProcess> gateway_;
  std::filesystem::path folder_;
  channel_test::RecordingListener listener_;
  std::unique_ptr<nexalib::CNexaChannel> channel_;
  bool ready_ = false;
};

// A loopback echo server on its own thread and one connection to it.
class RawEcho {
 public:
  RawEcho()
      : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)),
        server_([this] { Serve(); }),
        client_(io_) {
    client_.connect(acceptor_.local_endpoint());
    client_.set_option(asio::ip::tcp::no_delay(true));
  }
  ~RawEcho() {
    client_.close();
    server_.join();
  }

  Round Run(int window, const std::string& message) {
    std::string reply(kMessageSize, '\0');
    std::vector<double> latenciesUs;
    latenciesUs.reserve(kRequestsPerRound);
    std::deque<Clock::time_point> sent;
    const Clock::time_point start = Clock::now();
    int started = 0;
    for (; started < window; ++started) {
      sent.push_back(Clock::now());
      asio::write(client_, asio::buffer(message));
    }
    for (int received = 0; received < kRequestsPerRound; ++received) {
      asio::read(client_, asio::buffer(reply));
      latenciesUs.push_back(MicrosecondsSince(sent.front()));
      sent.pop_front();
      if (started < kRequestsPerRound) {
        sent.push_back(Clock::now());
        asio::write(client_, asio::buffer(message));
        ++started;
      }
    }
    return Summarise(start, latenciesUs);
  }

 private:
  void Serve() {
    asio::ip::tcp::socket socket = acceptor_.accept();
    socket.set_option(asio::ip::tcp::no_delay(true));
    std::vector<char> buffer(64 * 1024);
    boost::system::error_code error;
    while (true) {
      const size_t size = socket.read_some(asio::buffer(buffer), error);
      if (error) return;
      asio::write(socket, asio::buffer(buffer.data(), size), error);
      if (error) return;
    }
  }

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread server_;
  asio::ip::tcp::socket client_;
};

void BM_ChannelBesideRawEcho(benchmark::State& state) {
  ChannelUnderTest& channel = ChannelUnderTest::Get();
  if (!channel.ready()) {
    state.SkipWithError("no connected channel");
    return;
  }
  const int window = static_cast<int>(state.range(0));
  const std::string message = RandomMessage();
  RawEcho raw;
  std::vector<double> rawRate, ourRate, share, rawP99, ourP99, p99Times;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Alternate which goes first, so that neither always follows the other.
      Round r, o;
      if (round % 2 == 0) {
        r = raw.Run(window, message);
        o = channel.Run(window, message);
      } else {
        o = channel.Run(window, message);
        r = raw.Run(window, message);
      }
      rawRate.push_back(r.perSecond);
      ourRate.push_back(o.perSecond);
      share.push_back(100 * o.perSecond / r.perSecond);
      rawP99.push_back(r.p99Us);
      ourP99.push_back(o.p99Us);
      p99Times.push_back(o.p99Us / r.p99Us);
    }
  }
  measure::Report(state, "raw_per_s", rawRate);
  measure::Report(state, "ours_per_s", ourRate);
  measure::Report(state, "share_pct", share);
  measure::Report(state, "raw_p99_us", rawP99);
  measure::Report(state, "ours_p99_us", ourP99);
  measure::Report(state, "p99_times_raw", p99Times);
  const double shareVsLimit = kSharePctLimit / measure::SpreadOf(share).median;
  const double p99VsLimit = measure::SpreadOf(p99Times).median / kP99Limit;
  state.counters["vs_limit_pct"] = 100 * (window == 1 ? std::max(shareVsLimit, p99VsLimit) : shareVsLimit);
}

BENCHMARK(BM_ChannelBesideRawEcho)->Arg(1)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
