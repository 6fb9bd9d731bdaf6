/*
 * Asks for the module file name of the null module, the running executable.
 */
#include "vantlecmd/win/module_path.h"

#include "base/win/module_file_name.h"

namespace vantlecmd {

std::optional<std::wstring> GetOwnModulePath() { return base::win::ModuleFileName(nullptr); }

}  // namespace vantlecmd
