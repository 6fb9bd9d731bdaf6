// Replaces the clock behind base::Time::TickCount, so that tests fast-forward time
// instead of waiting. Only the base library that tests link has it; the one that
// ships does not.
#pragma once

#include <cstdint>

namespace base {

using TickSource = int64_t (*)();

// Milliseconds from `source` from now on; null restores the real clock.
void SetTickSourceForTesting(TickSource source);

}  // namespace base
