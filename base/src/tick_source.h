// The clock behind base::Time::TickCount, shared with the test seam that may
// replace it.
#ifndef BASE_SRC_TICK_SOURCE_H_
#define BASE_SRC_TICK_SOURCE_H_

#include <atomic>
#include <cstdint>

namespace base::internal {

int64_t SteadyMilliseconds();

extern std::atomic<int64_t (*)()> g_tick_source;

}  // namespace base::internal

#endif  // BASE_SRC_TICK_SOURCE_H_
