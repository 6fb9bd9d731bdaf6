// The large fake installation the uninstall benchmarks remove: 10 000 small files in
// 500 folders, grouped 25 folders to a top folder, with an empty setup description.
#pragma once

#include <string>

inline constexpr int kLargeTreeFolders = 500;
inline constexpr int kLargeTreeFilesPerFolder = 20;

// The files and folders below `root` (ending in a backslash) as the installer would
// leave them, and the setup description beside them; false when one cannot be made.
bool MakeLargeTree(const std::wstring& root);

// The plain deletion loop: every file, then its folder, then the top folders and the root.
void DeleteLargeTree(const std::wstring& root);

// The tree's folders still below `root`; 0 once the tree is gone.
int LargeTreeFoldersLeft(const std::wstring& root);
