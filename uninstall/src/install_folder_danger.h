#pragma once

#include <string>
#include <vector>

// Why a folder must not be emptied as an install folder.
enum class FolderDanger {
  kNone,
  kUnreadable,  // empty, relative or otherwise not a plain absolute path
  kRoot,        // a drive root or a share root
  kProtected,   // one of the given folders, or a folder that holds one
};

// Decides for `folder` (reached however: "..", repeated or trailing separators) whether
// wiping it would destroy what no installation owns. `protectedFolders` are the
// system's and the user's folders; entries that cannot be read are skipped.
//   FindInstallFolderDanger(L"C:\\Users\\me\\Desktop\\..\\Desktop\\", {L"C:\\Users\\me\\Desktop"})
//     == FolderDanger::kProtected
[[nodiscard]] FolderDanger FindInstallFolderDanger(const std::wstring& folder,
                                                   const std::vector<std::wstring>& protectedFolders);

// The folders of this system and user that an uninstaller must never empty: the profile,
// desktops, documents, downloads, application data, the Windows and Program Files
// folders. Provided by the Windows build.
[[nodiscard]] std::vector<std::wstring> SystemProtectedFolders();
