/*
 * Builds, deletes and counts the fake installation that large_tree.h describes, with paths built
 * from root, which must end in a backslash. Folder index f sits in top folder f / 25, so the 500
 * folders fall into 20 top folders of 25 each.
 */
#include "bench/uninstall/large_tree.h"

#include <windows.h>

namespace {

// Folder 37 gives "f1", and FolderName(37) gives "f1\s37".
std::wstring TopFolderName(int folder) { return L"f" + std::to_wstring(folder / 25); }
std::wstring FolderName(int folder) {
  return TopFolderName(folder) + L"\\s" + std::to_wstring(folder);
}
std::wstring FileName(int file) { return L"file" + std::to_wstring(file) + L".dat"; }

// CREATE_ALWAYS replaces an existing file; true only when every byte was written.
bool WriteWholeFile(const std::wstring& path, const char* bytes, DWORD size) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(handle, bytes, size, &written, nullptr) && written == size;
  CloseHandle(handle);
  return ok;
}

}  // namespace

bool MakeLargeTree(const std::wstring& root) {
  static const char kContent[] = "installed file content";
  static const char kSetup[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setup><install/><uninstall/></setup>\n";
  for (int folder = 0; folder < kLargeTreeFolders; ++folder) {
    const std::wstring dir = root + FolderName(folder) + L"\\";
    // The result is ignored because the top folder already exists for 24 of its 25 folders; a real
    // failure shows up in the next call.
    CreateDirectoryW((root + TopFolderName(folder)).c_str(), nullptr);
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
    for (int file = 0; file < kLargeTreeFilesPerFolder; ++file) {
      // The size leaves out the terminating NUL of the literal.
      if (!WriteWholeFile(dir + FileName(file), kContent, sizeof(kContent) - 1)) return false;
    }
  }
  return WriteWholeFile(root + L"setup.xml", kSetup, sizeof(kSetup) - 1);
}

void DeleteLargeTree(const std::wstring& root) {
  for (int folder = 0; folder < kLargeTreeFolders; ++folder) {
    const std::wstring dir = root + FolderName(folder) + L"\\";
    for (int file = 0; file < kLargeTreeFilesPerFolder; ++file)
      DeleteFileW((dir + FileName(file)).c_str());
    RemoveDirectoryW(dir.c_str());
    // A top folder is removed only after its last folder, index 24, 49 and so on, once all 25
    // below it are gone.
    if (folder % 25 == 24) RemoveDirectoryW((root + TopFolderName(folder)).c_str());
  }
  DeleteFileW((root + L"setup.xml").c_str());
  // Failures are ignored here; LargeTreeFoldersLeft reports what remains.
  RemoveDirectoryW(root.c_str());
}

int LargeTreeFoldersLeft(const std::wstring& root) {
  int left = 0;
  for (int folder = 0; folder < kLargeTreeFolders; ++folder) {
    // Counts only the 500 inner folders, never the top folders or the files.
    if (GetFileAttributesW((root + FolderName(folder)).c_str()) != INVALID_FILE_ATTRIBUTES) ++left;
  }
  return left;
}
