#include <windows.h>

#include "uninstall/src/common/folder_entries.h"

bool ForEachFolderEntry(const std::wstring& folder, const FolderEntryVisitor& visit) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const DWORD attributes = entry.dwFileAttributes;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      visit(name, FolderEntryKind::kFile);
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      visit(name, FolderEntryKind::kFolderLink);
    } else {
      visit(name, FolderEntryKind::kFolder);
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

namespace {

// Without trailing backslashes: with one, the system reaches through a link to its target.
std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

bool IsFolderLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(WithoutTrailingBackslash(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveFolder(const std::wstring& path) {
  const std::wstring folder = WithoutTrailingBackslash(path);
  // A read-only folder refuses removal, as a read-only file does. A link's attributes
  // are left alone: setting them could reach its target.
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    SetFileAttributesW(folder.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  return RemoveDirectoryW(folder.c_str()) != FALSE;
}
