// An idle kit: signed in with a kept connection, then left alone. Reports the wake-ups
// of the process's threads (voluntary context switches) and their CPU time over the
// idle period, per thread and per minute, beside the limits: one wake-up per keepalive
// plus a few, under 1 ms of CPU per minute.
//
//   idle_bench [--seconds=60]
#include <dirent.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "login_rig.h"

namespace {

// Wake-ups allowed per minute beyond one per keepalive.
constexpr double kSpareWakeupsPerMinute = 3;
constexpr double kCpuMsPerMinuteLimit = 1;
constexpr double kKeepaliveIntervalSeconds = 60;

struct ThreadUse {
  std::string name;
  long wakeups = 0;
  double cpuMs = 0;
};

// Every thread of this process by id: its name, voluntary context switches and CPU time.
std::map<std::string, ThreadUse> ThreadUses() {
  std::map<std::string, ThreadUse> uses;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return uses;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + entry->d_name;
    ThreadUse use;
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Name:", 0) == 0) use.name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakeups = std::atol(line.c_str() + 24);
    }
    // The first field is the time run on a CPU, in nanoseconds.
    std::ifstream schedstat(folder + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    use.cpuMs = ns / 1e6;
    uses[entry->d_name] = use;
  }
  closedir(tasks);
  return uses;
}

struct ProcessUse {
  long wakeups = 0;
  double cpuMs = 0;
};

ProcessUse ProcessUseNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {usage.ru_nvcsw, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--seconds=", 0) == 0 && std::atof(arg.c_str() + 10) > 0) {
      seconds = std::atof(arg.c_str() + 10);
    } else {
      std::fprintf(stderr, "usage: idle_bench [--seconds=60]\n");
      return 2;
    }
  }
  base::AtExitManager atExit;
  auth_bench::LoginRig rig(true);
  if (rig.Login() < 0) {
    std::fprintf(stderr, "idle_bench: the login failed\n");
    return 1;
  }
  // Let what the login started (log writes, the virtual connection's close) finish.
  std::this_thread::sleep_for(std::chrono::seconds(1));

  const ProcessUse before = ProcessUseNow();
  const auto threadsBefore = ThreadUses();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const ProcessUse after = ProcessUseNow();
  const auto threadsAfter = ThreadUses();

  std::printf("idle for %.0f s, signed in with a kept connection\n", seconds);
  std::printf("%-16s %8s %8s\n", "thread", "wake-ups", "cpu ms");
  for (const auto& [id, use] : threadsAfter) {
    const auto was = threadsBefore.find(id);
    const ThreadUse start = was != threadsBefore.end() ? was->second : ThreadUse{};
    std::printf("%-16s %8ld %8.1f\n", use.name.c_str(), use.wakeups - start.wakeups, use.cpuMs - start.cpuMs);
  }
  // The main thread's own sleep is one switch; it is the benchmark's, not the kit's.
  const double minutes = seconds / 60;
  const double wakeupsPerMinute = static_cast<double>(after.wakeups - before.wakeups - 1) / minutes;
  const double cpuMsPerMinute = (after.cpuMs - before.cpuMs) / minutes;
  const double wakeupLimit = 60 / kKeepaliveIntervalSeconds + kSpareWakeupsPerMinute;
  std::printf("wake-ups per minute %.1f (limit %.0f): vs_limit %.2f\n", wakeupsPerMinute, wakeupLimit,
              wakeupsPerMinute / wakeupLimit);
  std::printf("cpu ms per minute %.2f (limit %.0f): vs_limit %.2f\n", cpuMsPerMinute, kCpuMsPerMinuteLimit,
              cpuMsPerMinute / kCpuMsPerMinuteLimit);
  return 0;
}
