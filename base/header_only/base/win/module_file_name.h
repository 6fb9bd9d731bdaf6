// The full path of a loaded module's file, never truncated.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/grow_until_fits.h"

namespace base::win {

// Longest path the system handles, in UTF-16 units, with its terminating NUL.
inline constexpr std::size_t kLongestPath = 32768;

// `module` null: the running program. Nothing when the system cannot report the path.
inline std::optional<std::wstring> ModuleFileName(HMODULE module) {
  return GrowUntilFits<wchar_t>(MAX_PATH, kLongestPath, [module](wchar_t* data, std::size_t capacity) {
    return static_cast<std::size_t>(GetModuleFileNameW(module, data, static_cast<DWORD>(capacity)));
  });
}

}  // namespace base::win
