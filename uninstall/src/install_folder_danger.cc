/*
 * Normalises the candidate folder and every protected folder through ReadWindowsPath before
 * comparing them. Unreadable and root candidates are refused first; then any protected folder at
 * or inside the candidate refuses it.
 */
#include "uninstall/src/install_folder_danger.h"

#include "uninstall/src/windows_path.h"

FolderDanger FindInstallFolderDanger(const std::wstring& folder,
                                     const std::vector<std::wstring>& protectedFolders) {
  const auto path = ReadWindowsPath(folder);
  if (!path) return FolderDanger::kUnreadable;
  if (path->IsRoot()) return FolderDanger::kRoot;
  for (const auto& text : protectedFolders) {
    const auto kept = ReadWindowsPath(text);
    // An unreadable protected entry cannot be compared, so it is passed over rather than refusing
    // everything.
    if (!kept || kept->IsRoot()) continue;
    // The protected folder itself, or a folder that holds it.
    if (IsAtOrInside(*kept, *path)) return FolderDanger::kProtected;
  }
  return FolderDanger::kNone;
}
