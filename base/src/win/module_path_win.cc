/*
 * Returns the directory of the module that contains a given address, or an empty path when the
 * lookup or the file-name query fails. The unchanged-refcount flag means no handle has to be
 * released, and a null address skips the lookup and passes a null module on.
 */
#include <windows.h>

#include <optional>
#include <string>

#include "base/path_service.h"
#include "base/win/module_file_name.h"

namespace base {

FilePath ModuleDirectoryOf(const void* address) {
  HMODULE module = nullptr;
  if (address && !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     static_cast<LPCWSTR>(address), &module)) {
    return FilePath();
  }
  const std::optional<std::wstring> path = win::ModuleFileName(module);
  return path ? FilePath(*path).DirName() : FilePath();
}

}  // namespace base
