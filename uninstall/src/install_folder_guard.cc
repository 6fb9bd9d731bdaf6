/*
 * Turns the danger found for an install folder into a yes or no, and writes one error line with
 * the reason when refused.
 */
#include "uninstall/src/install_folder_guard.h"

#include "uninstall/src/common/install_log.h"
#include "uninstall/src/install_folder_danger.h"

bool AcceptInstallFolder(const std::wstring& folder, const std::vector<std::wstring>& protectedFolders) {
  const wchar_t* reason = nullptr;
  switch (FindInstallFolderDanger(folder, protectedFolders)) {
    case FolderDanger::kNone:
      return true;
    case FolderDanger::kUnreadable:
      reason = L"refused to uninstall, not a folder path:";
      break;
    case FolderDanger::kRoot:
      reason = L"refused to uninstall from a drive or share root:";
      break;
    case FolderDanger::kProtected:
      reason = L"refused to uninstall from a system or user folder:";
      break;
  }
  // The reason goes out as GBK words and the folder through Path, in the ANSI code page.
  LogError(LogText(reason).Path(folder));
  return false;
}
