/*
 * Supplies milliseconds from the monotonic steady clock and routes Time::TickCount through a
 * swappable function pointer that starts out pointing at it.
 */
#include "base/time.h"

#include "base/src/tick_source.h"

namespace base {
namespace internal {

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<int64_t (*)()> g_tick_source{&SteadyMilliseconds};

}  // namespace internal

int64_t Time::TickCount() { return internal::g_tick_source.load(std::memory_order_relaxed)(); }

}  // namespace base
