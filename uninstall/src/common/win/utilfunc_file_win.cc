#include <windows.h>

#include "uninstall/src/common/folder_entries.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/common/utilfunc.h"

namespace {

// Deleted by the system at the next restart; the file may stay in use until then.
int DeleteAtRestart(const std::wstring& path) {
  LogInfo(LogText(L"重启后删除文件，path:").Path(path));
  return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 1 : 0;
}

}  // namespace

namespace UtilFunc {

int DeleteFileW(const std::wstring& path) {
  // Attributes are cleared only when they stand in the way: for the many files that
  // have none, that call costs as much again as the deletion.
  if (::DeleteFileW(path.c_str())) return 1;
  if (SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) && ::DeleteFileW(path.c_str())) return 1;

  LogInfo(LogText(L"删除文件失败，path:").Path(path));
  const std::wstring tmp = path + L".tmp";
  if (GetFileAttributesW(tmp.c_str()) != INVALID_FILE_ATTRIBUTES) {
    LogInfo(LogText(L"temp file exist, delete it:").Path(tmp));
    if (!::DeleteFileW(tmp.c_str())) {
      LogInfo(LogText(L"删除老的tmp文件失败，path:").Path(tmp));
      return DeleteAtRestart(path);  // rather than leave it for ever
    }
  }
  if (!MoveFileW(path.c_str(), tmp.c_str())) {
    LogInfo(LogText(L"移动文件失败:").Path(path).Words(L"到").Path(tmp));
    return DeleteAtRestart(path);
  }
  return DeleteAtRestart(tmp);
}

int DeleteFolder(const std::wstring& path, bool removeSelf) {
  std::wstring folder = path;
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  // A link given as the folder itself is never entered either: its target lies elsewhere.
  if (IsFolderLink(folder)) return removeSelf && RemoveFolder(folder) ? 1 : 0;

  const bool walked = ForEachFolderEntry(folder, [&](const std::wstring& name, FolderEntryKind kind) {
    const std::wstring entry = folder + name;
    switch (kind) {
      case FolderEntryKind::kFolder:
        DeleteFolder(entry, removeSelf);
        break;
      case FolderEntryKind::kFolderLink:
        RemoveFolder(entry);
        break;
      case FolderEntryKind::kFile:
        DeleteFileW(entry);
        break;
    }
  });
  int result = walked ? 1 : 0;
  if (removeSelf) {
    result = RemoveFolder(folder) ? 1 : 0;
    if (!result) LogError(LogText(L"RemoveDirectory失败,last error:").Words(std::to_wstring(GetLastError())));
  }
  return result;
}

}  // namespace UtilFunc
