#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "uninstall/src/command_line.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/debug_privilege.h"
#include "uninstall/src/install_folder_danger.h"
#include "uninstall/src/install_folder_guard.h"
#include "uninstall/src/interactive_uninstall.h"
#include "uninstall/src/module_path.h"
#include "uninstall/src/silent_uninstall.h"
#include "uninstall/toolkit/win/toolkit_start.h"

// Exit codes: 0 when the uninstall ran, was cancelled or found the application running;
// kExitRefusedFolder when the program's own folder may not be emptied.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  const SwitchTable switches = ParseCommandLine(commandLine != nullptr ? commandLine : L"");
  InitInstallLog(DefaultInstallLogPath());
  // Before anything is touched: an uninstaller placed in the Desktop, a drive root or
  // the like would otherwise empty that folder.
  if (!AcceptInstallFolder(GetModuleDir(), SystemProtectedFolders())) return kExitRefusedFolder;
  if (!EnableDebugPrivilege()) LogError(L"设置DebugPriviledge失败");

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  StartToolkit();

  if (switches.count(L"S") != 0) {
    RunSilentUninstall(RunningProgramSite());
  } else {
    RunInteractiveUninstall();
  }

  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  CoUninitialize();
  return 0;
}
