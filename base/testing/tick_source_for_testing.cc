/*
 * Installs a test tick function behind Time::TickCount, and puts the steady clock back when given
 * null.
 */
#include "base/tick_source_for_testing.h"

#include "base/src/tick_source.h"

namespace base {

void SetTickSourceForTesting(TickSource source) {
  internal::g_tick_source.store(source ? source : &internal::SteadyMilliseconds,
                                std::memory_order_relaxed);
}

}  // namespace base
