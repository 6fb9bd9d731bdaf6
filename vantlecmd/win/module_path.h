// The full path of the running program.
#pragma once

#include <optional>
#include <string>

namespace vantlecmd {

// Never truncated: the buffer grows until the path fits. Nothing when the
// system cannot report the path.
[[nodiscard]] std::optional<std::wstring> GetOwnModulePath();

}  // namespace vantlecmd
