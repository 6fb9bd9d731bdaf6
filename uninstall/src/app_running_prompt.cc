/*
 * Keeps asking the user while the application at `appPath` still runs. It returns true when the
 * user gives up, and false once the application has stopped.
 */
#include "uninstall/src/app_running_prompt.h"

#include <boost/algorithm/string/replace.hpp>

#include "uninstall/src/common/utilfunc.h"
#include "uninstall/toolkit/resource_tables.h"

bool PromptWhileAppRunning(const std::wstring& appPath, const RetryQuestion& ask) {
  while (UtilFunc::IsPathFileRunning(appPath)) {
    std::wstring text = GetResString(L"alreadyrunnotify");
    // The resource text spells line breaks as a literal backslash and n.
    boost::algorithm::replace_all(text, L"\\n", L"\n");
    if (!ask(text, GetResString(L"msgboxtitle"))) return true;
  }
  return false;
}
