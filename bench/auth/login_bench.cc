// Logins on loopback, DoAuth to ModelAuthOkParam, with the channel already connected
// and with a new connection each time, beside a raw loopback request/response round
// trip. The three are measured in alternating rounds inside one process, so that all
// see the same placement of threads on cores; each round gives a login as a number of
// raw round trips (medians within the round). Reported: the median over the rounds
// with the lowest and highest ("_lo", "_hi"), and "vs_limit_pct", the median against
// its limit (at most 100 meets it). Then, over 1000 logins, the host's resident and
// private memory, its thread count and the wake-ups of its threads per login.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "bench/auth/login_rig.h"
#include "bench/measure/spread.h"
#include "bench/measure/thread_uses.h"

namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;
constexpr int kRawTripsPerRound = 50;
constexpr int kConnectedLoginsPerRound = 20;
constexpr int kNewConnectionLoginsPerRound = 10;
// Goals in raw round trips: a login needs two network round trips when connected and
// five with a new connection.
constexpr double kConnectedLimit = 10;
constexpr double kNewConnectionLimit = 20;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

auth_bench::LoginRig& Rig() {
  static base::AtExitManager atExit;
  static auth_bench::LoginRig rig(false);
  return rig;
}

// A 256-byte request and its echo over one loopback TCP connection.
class RawRoundTrip {
 public:
  RawRoundTrip() : acceptor_(io_, {asio::ip::make_address_v4("127.0.0.1"), 0}), client_(io_) {
    echo_ = std::thread([this] {
      asio::ip::tcp::socket peer = acceptor_.accept();
      peer.set_option(asio::ip::tcp::no_delay(true));
      std::string buffer(256, '\0');
      boost::system::error_code error;
      while (asio::read(peer, asio::buffer(buffer), error) && !error) asio::write(peer, asio::buffer(buffer), error);
    });
    client_.connect(acceptor_.local_endpoint());
    client_.set_option(asio::ip::tcp::no_delay(true));
  }
  ~RawRoundTrip() {
    client_.close();
    echo_.join();
  }
  double Once() {
    const auto start = Clock::now();
    asio::write(client_, asio::buffer(message_));
    asio::read(client_, asio::buffer(message_));
    return MicrosecondsSince(start);
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket client_;
  std::thread echo_;
  std::string message_ = std::string(256, 'x');
};

// The median of `count` results of `measure`; negative when any of them failed.
template <typename Measure>
double MedianOf(int count, Measure measure) {
  std::vector<double> us;
  for (int i = 0; i < count; ++i) {
    const double one = measure();
    if (one < 0) return -1;
    us.push_back(one);
  }
  return measure::SpreadOf(us).median;
}

void BM_LoginBesideRawRoundTrip(benchmark::State& state) {
  auth_bench::LoginRig& rig = Rig();
  RawRoundTrip raw;
  std::vector<double> rawUs, connectedUs, newUs, connectedTrips, newTrips;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const double r = MedianOf(kRawTripsPerRound, [&] { return raw.Once(); });
      const double n = MedianOf(kNewConnectionLoginsPerRound, [&] {
        rig.DropChannel();
        return rig.Login();
      });
      // The last login above left the channel connected.
      const double c = MedianOf(kConnectedLoginsPerRound, [&] { return rig.Login(); });
      if (n < 0 || c < 0) {
        state.SkipWithError("a login failed");
        return;
      }
      rawUs.push_back(r);
      connectedUs.push_back(c);
      newUs.push_back(n);
      connectedTrips.push_back(c / r);
      newTrips.push_back(n / r);
    }
  }
  measure::Report(state, "raw_us", rawUs);
  measure::Report(state, "connected_us", connectedUs);
  measure::Report(state, "new_conn_us", newUs);
  measure::Report(state, "connected_trips", connectedTrips);
  measure::Report(state, "new_conn_trips", newTrips);
  state.counters["connected_vs_limit_pct"] = 100 * measure::SpreadOf(connectedTrips).median / kConnectedLimit;
  state.counters["new_conn_vs_limit_pct"] = 100 * measure::SpreadOf(newTrips).median / kNewConnectionLimit;
}
BENCHMARK(BM_LoginBesideRawRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// The value of `key` ("VmRSS", "Threads", "Private_Dirty", ...) in a /proc/self file
// of "key: value" lines, in that file's unit (kB for sizes).
double ProcValue(const char* file, const std::string& key) {
  std::ifstream status(file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1);
  }
  return 0;
}
double ProcStatus(const std::string& key) { return ProcValue("/proc/self/status", key); }
// Memory that is the process's own: neither shared with others nor file pages it
// merely maps.
double PrivateKb() {
  return ProcValue("/proc/self/smaps_rollup", "Private_Clean") +
         ProcValue("/proc/self/smaps_rollup", "Private_Dirty");
}

void BM_ThousandLogins(benchmark::State& state) {
  auth_bench::LoginRig& rig = Rig();
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) rig.Login();
    const double rss_early = ProcStatus("VmRSS");
    const double private_early = PrivateKb();
    const double threads_early = ProcStatus("Threads");
    const auto uses_early = measure::ThreadUses();
    for (int i = 0; i < 1000; ++i) rig.Login();
    const auto uses_late = measure::ThreadUses();
    // Every thread counts: the host's UI thread is woken for each record too.
    state.counters["wakeups_per_login"] = static_cast<double>(measure::WakeupsBetween(uses_early, uses_late)) / 1000;
    state.counters["log_wakeups_per_login"] =
        static_cast<double>(measure::WakeupsBetween(uses_early, uses_late, "log")) / 1000;
    state.counters["rss_kb_after_20"] = rss_early;
    state.counters["rss_kb_after_1020"] = ProcStatus("VmRSS");
    state.counters["private_kb_after_20"] = private_early;
    state.counters["private_kb_after_1020"] = PrivateKb();
    state.counters["threads_after_20"] = threads_early;
    state.counters["threads_after_1020"] = ProcStatus("Threads");
  }
}
BENCHMARK(BM_ThousandLogins)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
