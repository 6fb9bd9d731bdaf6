/*
 * Implements the non-registry parts of ISetupSystem on Windows by forwarding to the program's free
 * functions and shell calls. GetSetupSystem hands out one function-local instance, created on
 * first use. The run, shortcut and removal actions discard the results of the calls they make.
 */
#include "uninstall/src/win/setup_system_win.h"

#include <windows.h>

#include <shlobj.h>

#include "uninstall/src/common/folder_entries.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/common/utilfunc.h"
#include "uninstall/src/create_shortcut.h"
#include "uninstall/src/run_process.h"

namespace {

std::wstring ShellFolder(int csidl, DWORD flags) {
  wchar_t path[MAX_PATH] = {};
  // A failure gives an empty path rather than whatever the buffer holds.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, flags, path))) return {};
  return path;
}

}  // namespace

ISetupSystem& GetSetupSystem() {
  static CWinSetupSystem system;
  return system;
}

void CWinSetupSystem::RunProcess(const std::wstring& path, const std::wstring& param, bool show,
                                 std::uint32_t waitMs) {
  ::RunProcess(path, param, show, waitMs);
}

std::wstring CWinSetupSystem::CommonDesktopFolder() {
  return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY, SHGFP_TYPE_CURRENT);
}

std::wstring CWinSetupSystem::CommonProgramsFolder() {
  // Unlike the desktop, this asks SHGFP_TYPE_DEFAULT for the folder's default location, not its
  // current one.
  return ShellFolder(CSIDL_COMMON_PROGRAMS, SHGFP_TYPE_DEFAULT);
}

void CWinSetupSystem::CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                                     const std::wstring& linkPath) {
  ::CreateShortcut(target, arguments, linkPath);
}

PathKind CWinSetupSystem::GetPathKind(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Missing also covers a path that exists but whose attributes can't be read.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  // A folder link also has the directory bit, so it reads as kFolder; IsFolderLink tells the two
  // apart.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

void CWinSetupSystem::RemoveFile(const std::wstring& path) { ::DeleteFileW(path.c_str()); }

bool CWinSetupSystem::IsFolderLink(const std::wstring& path) { return ::IsFolderLink(path); }

void CWinSetupSystem::RemoveFolderTree(const std::wstring& path) { UtilFunc::DeleteFolder(path, true); }

void CWinSetupSystem::NoteRefused(const wchar_t* reason, const std::wstring& path) {
  LogError(LogText(reason).Path(path));
}
