// The clock behind base::Time::TickCount, shared with the test seam that may
// replace it.
#pragma once

#include <atomic>
#include <cstdint>

namespace base::internal {

int64_t SteadyMilliseconds();

extern std::atomic<int64_t (*)()> g_tick_source;

}  // namespace base::internal
