// Names the calling thread for debuggers and crash reports (best effort).
#pragma once

#include <string>

namespace base::internal {

void SetCurrentThreadName(const std::string& name);

}  // namespace base::internal
