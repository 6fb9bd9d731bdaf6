/*
 * Gives the running executable's full path (empty on failure) and its folder with a trailing
 * backslash.
 */
#include <windows.h>

#include "base/win/module_file_name.h"
#include "uninstall/src/module_path.h"

std::wstring GetModulePath() { return base::win::ModuleFileName(nullptr).value_or(std::wstring()); }

std::wstring GetModuleDir() {
  const std::wstring path = GetModulePath();
  const std::size_t slash = path.find_last_of(L'\\');
  // A path with no backslash, an empty one included, gives an empty folder.
  if (slash == std::wstring::npos) return {};
  return path.substr(0, slash + 1);
}
