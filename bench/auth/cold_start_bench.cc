// Cold start: a new host process from its start to the first ModelAuthOkParam, beside
// a login on a new connection alone in that same process. The process's clock readings
// are compared with the parent's, so both use the system-wide monotonic clock. The
// kit's libraries are linked into the program here, so "start to main" holds their
// loading and static set-up. Each round is one process; reported are the median and
// the lowest and highest round, and what start-up adds against its limit of 20 ms.
//
//   cold_start_bench [--rounds=10]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "bench/auth/login_rig.h"
#include "bench/measure/spread.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStartupLimitMs = 20;
constexpr int kNewConnectionLogins = 10;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One child: its stages in milliseconds.
struct Stages {
  double startToMain = 0;
  double setUp = 0;        // services created, Init and Initialize, without the gateway
  double firstLogin = 0;   // the first DoAuth to ModelAuthOkParam
  double newLogin = 0;     // median of later logins on a new connection each
  double Adds() const { return startToMain + setUp + firstLogin - newLogin; }
};

// Runs in the child: prints "<main ns> <set-up ms> <first login ms> <new login ms>".
int Child() {
  const Clock::time_point mainAt = Clock::now();
  base::AtExitManager atExit;
  const Clock::time_point setUpStart = Clock::now();
  auth_bench::LoginRig rig(false);
  const double setUp = Ms(Clock::now() - setUpStart) - rig.gatewayStartUs() / 1000;
  const double first = rig.Login();
  std::vector<double> later;
  for (int i = 0; i < kNewConnectionLogins; ++i) {
    rig.DropChannel();
    later.push_back(rig.Login());
  }
  if (first < 0 || *std::min_element(later.begin(), later.end()) < 0) return 1;
  std::printf("%lld %f %f %f\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         mainAt.time_since_epoch()).count()),
              setUp, first / 1000, measure::SpreadOf(later).median / 1000);
  return 0;
}

bool RunOne(Stages& stages) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe";
  char child[] = "--child";
  char* args[] = {self, child, nullptr};
  const Clock::time_point spawnAt = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long mainNs = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text.c_str(), "%lld %lf %lf %lf", &mainNs, &stages.setUp, &stages.firstLogin,
                  &stages.newLogin) != 4) {
    return false;
  }
  stages.startToMain = Ms(std::chrono::nanoseconds(mainNs) - spawnAt.time_since_epoch());
  return true;
}

void Print(const char* name, std::vector<double> values) {
  const measure::Spread spread = measure::SpreadOf(std::move(values));
  std::printf("%-28s %8.2f %8.2f %8.2f\n", name, spread.median, spread.low, spread.high);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--child") return Child();
    if (arg.rfind("--rounds=", 0) == 0 && std::atoi(arg.c_str() + 9) > 0) {
      rounds = std::atoi(arg.c_str() + 9);
    } else {
      std::fprintf(stderr, "usage: cold_start_bench [--rounds=10]\n");
      return 2;
    }
  }
  std::vector<double> startToMain, setUp, first, later, adds;
  for (int round = 0; round < rounds; ++round) {
    Stages stages;
    if (!RunOne(stages)) {
      std::fprintf(stderr, "cold_start_bench: round %d failed\n", round);
      return 1;
    }
    startToMain.push_back(stages.startToMain);
    setUp.push_back(stages.setUp);
    first.push_back(stages.firstLogin);
    later.push_back(stages.newLogin);
    adds.push_back(stages.Adds());
  }
  std::printf("%d processes, milliseconds   %8s %8s %8s\n", rounds, "median", "lowest", "highest");
  Print("start to main", startToMain);
  Print("set-up and Init", setUp);
  Print("first login", first);
  Print("new-connection login alone", later);
  Print("start-up adds", adds);
  std::printf("start-up adds vs_limit %.2f (limit %.0f ms)\n", measure::SpreadOf(adds).median / kStartupLimitMs,
              kStartupLimitMs);
  return 0;
}
