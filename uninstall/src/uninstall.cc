/*
 * Runs one uninstall on the worker thread. It checks the install folder, sets $INSTDIR, runs the
 * setup strategies, then deletes the folder's contents recursively. Each phase and each deleted
 * file is reported to an optional callback. Excluded paths sit in a case-insensitive map behind a
 * mutex, and each folder visited copies it before walking.
 */
#include "uninstall/src/uninstall.h"

#include <algorithm>
#include <cwctype>

#include "uninstall/src/common/folder_entries.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/common/utilfunc.h"
#include "uninstall/src/install_folder_guard.h"
#include "uninstall/src/setup_description.h"
#include "uninstall/src/setup_variables.h"

namespace {

void DropTrailingBackslash(std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
}

}  // namespace

// Compares character by character after towlower, so L"Bin\\A" and L"bin\\a" are one key in the
// excluded map.
bool CUninstall::IgnoringCase::operator()(const std::wstring& a, const std::wstring& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<std::wint_t>(x)) < std::towlower(static_cast<std::wint_t>(y));
  });
}

CUninstall::CUninstall(IUninstallProgressCallBack* callback, std::wstring installDir,
                       ISetupSystem& system)
    : callback_(callback), installDir_(std::move(installDir)), system_(system) {}

void CUninstall::AddExcludedPath(std::wstring path) {
  // The lookup drops the backslash too, so L"C:\\app\\profiles\\" and L"C:\\app\\profiles" match
  // each other.
  DropTrailingBackslash(path);
  std::lock_guard<std::mutex> lock(excludedLock_);
  excluded_[path] = 1;
}

int CUninstall::DoStartUnInstall(void*) {
  // An empty folder would be read as the drive's root: this worker never empties a root.
  if (!AcceptInstallFolder(installDir_, {})) {
    // Step 3 is still reported without 1 or 2, so a listener waiting for the end still gets it.
    Report(3);
    return 0;
  }
  std::wstring instDir = installDir_;
  DropTrailingBackslash(instDir);
  // The value is stored without the trailing backslash. For example, $INSTDIR\\bin becomes
  // C:\\app\\bin rather than C:\\app\\\\bin.
  SetupVariables()[L"$INSTDIR"] = instDir;

  LogInfo(L"开始运行卸载策略");
  Report(1);
  RunSetupStrategies(installDir_, system_, strategies_);

  LogInfo(L"开始删除文件");
  Report(2);
  DeleteInstallFiles(installDir_);

  LogInfo(L"卸载完成");
  Report(3);
  return 0;
}

void CUninstall::DeleteInstallFiles(std::wstring folder) {
  // Makes folder + name a child path. For example, C:\\app plus bin gives C:\\app\\bin.
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  ExcludedPaths excluded;
  {
    std::lock_guard<std::mutex> lock(excludedLock_);
    // The map is copied under the lock, so the walk below holds no lock while it deletes.
    excluded = excluded_;
  }
  auto isExcluded = [&excluded](std::wstring path) {
    DropTrailingBackslash(path);
    return excluded.count(path) != 0;
  };

  ForEachFolderEntry(folder, [&](const std::wstring& name, FolderEntryKind kind) {
    const std::wstring path = folder + name;
    // An excluded folder is skipped whole, so nothing inside it is deleted.
    if (isExcluded(path)) return;
    switch (kind) {
      case FolderEntryKind::kFolder:
        DeleteInstallFiles(path);
        break;
      case FolderEntryKind::kFolderLink:
        RemoveFolder(path);  // the link only: what it points to is outside the install
        break;
      case FolderEntryKind::kFile:
        // Only deletions that succeeded are reported.
        if (UtilFunc::DeleteFileW(path)) Report(2, path);
        break;
    }
  });
  // Fails while an excluded entry is inside, which is fine.
  RemoveFolder(folder);
}

void CUninstall::Report(int step, const std::wstring& text) {
  if (callback_ != nullptr) callback_->OnUninstallProgress(step, text);
}
