/*
 * Creates a shell link through IShellLinkW. If the link's folder is missing it is created first.
 * The link gets the target, SW_SHOW, the target's folder as working directory and any arguments,
 * and is saved through IPersistFile.
 */
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "uninstall/src/create_shortcut.h"

bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& linkPath) {
  const std::size_t linkSlash = linkPath.find_last_of(L'\\');
  if (linkSlash != std::wstring::npos) {
    // Keeps the trailing backslash. For example, C:\\Links\\app.lnk gives C:\\Links\\.
    const std::wstring folder = linkPath.substr(0, linkSlash + 1);
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
      SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    }
  }

  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  link->SetPath(target.c_str());
  link->SetShowCmd(SW_SHOW);
  const std::size_t targetSlash = target.find_last_of(L'\\');
  if (targetSlash != std::wstring::npos) {
    link->SetWorkingDirectory(target.substr(0, targetSlash + 1).c_str());
  }
  // An empty argument string leaves the link's arguments unset.
  if (!arguments.empty()) link->SetArguments(arguments.c_str());

  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    file->Save(linkPath.c_str(), TRUE);
    file->Release();
  }
  link->Release();
  // Returns true once the link object exists; the result of Save is not checked.
  return true;
}
