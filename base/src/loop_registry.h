// Reaching a loop by its id without holding a pointer that may dangle.
#pragma once

#include <functional>

#include "base/message_loop.h"

namespace base::internal {

// Calls `visit` with the loop whose id() is `target`, which cannot be destroyed
// meanwhile. False when no such loop exists. `visit` must not reach loops by id.
bool WithLoop(int target, const std::function<void(MessageLoop&)>& visit);

}  // namespace base::internal
