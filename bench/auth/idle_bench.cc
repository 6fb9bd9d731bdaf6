// An idle kit: signed in with a kept connection, then left alone. Reports the wake-ups
// of the kit's threads (voluntary context switches) and their CPU time over the idle
// period, per thread and per minute, beside the limits: one wake-up per keepalive plus
// a few, under 1 ms of CPU per minute. Threads that ended during the period are not
// seen; an idle kit ends none.
//
//   idle_bench [--seconds=60]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "bench/auth/login_rig.h"
#include "bench/measure/thread_uses.h"

namespace {

// Wake-ups allowed per minute beyond one per keepalive.
constexpr double kSpareWakeupsPerMinute = 3;
constexpr double kCpuMsPerMinuteLimit = 1;
constexpr double kKeepaliveIntervalSeconds = 60;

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

  const auto threadsBefore = measure::ThreadUses();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto threadsAfter = measure::ThreadUses();

  std::printf("idle for %.0f s, signed in with a kept connection\n", seconds);
  std::printf("%-16s %8s %8s\n", "thread", "wake-ups", "cpu ms");
  // The main thread is the benchmark's own (it sleeps, then reads these figures).
  const std::string mainThread = std::to_string(getpid());
  long wakeups = 0;
  double cpuMs = 0;
  for (const auto& [id, use] : threadsAfter) {
    const auto was = threadsBefore.find(id);
    const measure::ThreadUse start = was != threadsBefore.end() ? was->second : measure::ThreadUse{};
    const long threadWakeups = use.wakeups - start.wakeups;
    const double threadCpuMs = use.cpuMs - start.cpuMs;
    std::printf("%-16s %8ld %8.3f%s\n", use.name.c_str(), threadWakeups, threadCpuMs,
                id == mainThread ? "  (the benchmark, not counted)" : "");
    if (id == mainThread) continue;
    wakeups += threadWakeups;
    cpuMs += threadCpuMs;
  }
  const double minutes = seconds / 60;
  const double wakeupsPerMinute = static_cast<double>(wakeups) / minutes;
  const double cpuMsPerMinute = cpuMs / minutes;
  const double wakeupLimit = 60 / kKeepaliveIntervalSeconds + kSpareWakeupsPerMinute;
  std::printf("wake-ups per minute %.1f (limit %.0f): vs_limit %.2f\n", wakeupsPerMinute, wakeupLimit,
              wakeupsPerMinute / wakeupLimit);
  std::printf("cpu ms per minute %.2f (limit %.0f): vs_limit %.2f\n", cpuMsPerMinute, kCpuMsPerMinuteLimit,
              cpuMsPerMinute / kCpuMsPerMinuteLimit);
  return 0;
}
