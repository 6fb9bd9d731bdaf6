#pragma once

#include <string>
#include <vector>

// Exit code of the program when it refused its folder and touched nothing.
inline constexpr int kExitRefusedFolder = 2;

// True when the uninstall may empty `folder` (see FindInstallFolderDanger); otherwise
// writes an error line naming the folder to the install log.
[[nodiscard]] bool AcceptInstallFolder(const std::wstring& folder, const std::vector<std::wstring>& protectedFolders);
