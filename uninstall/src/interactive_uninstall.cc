#include "uninstall/src/interactive_uninstall.h"

#include "uninstall/src/app_running_prompt.h"
#include "uninstall/src/module_path.h"
#include "uninstall/src/self_delete.h"
#include "uninstall/src/uninstall.h"
#include "uninstall/src/uninstall_main_dlg.h"

void RunInteractiveUninstall() {
  if (PromptWhileAppRunning(GetModuleDir() + kAppRelativePath)) return;
  CUnInstallMainDlg dialog;
  // Cancelled, closed before the uninstall, or no window (0): the program stays.
  if (dialog.DoModal() == kResultFinished) DeleteSelf();
}
