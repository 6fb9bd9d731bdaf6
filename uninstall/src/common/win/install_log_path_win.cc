/*
 * Builds the default install log path in the roaming application-data folder, creating "vantle"
 * first so the log file can be opened there.
 */
#include <windows.h>

#include <shlobj.h>

#include "uninstall/src/common/install_log.h"

std::string DefaultInstallLogPath() {
  char appData[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, appData);
  const std::string folder = std::string(appData) + "\\vantle";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + "\\installlog.log";
}
