/*
 * Lists the user's and the system's shell folders as this machine currently resolves them. A
 * folder the shell can't resolve is left out, so the list may be shorter than the ids below.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "uninstall/src/install_folder_danger.h"

namespace {

// CSIDL ids, each resolved with SHGFP_TYPE_CURRENT, which gives the present location rather than
// the default one.
constexpr int kProtectedFolderIds[] = {
    CSIDL_PROFILE,          CSIDL_DESKTOPDIRECTORY,     CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,         CSIDL_COMMON_DOCUMENTS,     CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,    CSIDL_COMMON_APPDATA,       CSIDL_PROGRAMS,
    CSIDL_COMMON_PROGRAMS,  CSIDL_WINDOWS,              CSIDL_SYSTEM,
    CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILESX86,     CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,
};

}  // namespace

std::vector<std::wstring> SystemProtectedFolders() {
  std::vector<std::wstring> folders;
  for (int id : kProtectedFolderIds) {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) folders.emplace_back(path);
  }
  wchar_t* downloads = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &downloads))) folders.emplace_back(downloads);
  // Freed whether or not the call succeeded; CoTaskMemFree accepts null.
  CoTaskMemFree(downloads);
  // A 32-bit process is told the 32-bit folder for CSIDL_PROGRAM_FILES; the 64-bit one too.
  wchar_t native[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH);
  // Zero means the variable is unset. A length of MAX_PATH or more means the buffer was too small
  // and nothing usable was copied, so the value is skipped.
  if (length > 0 && length < MAX_PATH) folders.emplace_back(native);
  return folders;
}
