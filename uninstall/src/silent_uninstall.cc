/*
 * Uninstalls without a window. It builds a site from the running executable, kills the
 * application, and runs a CUninstall worker on its own thread within the site's time bound. It
 * then calls the site's self-deletion whatever the worker did.
 */
#include "uninstall/src/silent_uninstall.h"

#include "uninstall/src/common/utilfunc.h"
#include "uninstall/src/module_path.h"
#include "uninstall/src/self_delete.h"
#include "uninstall/src/uninstall.h"
#include "uninstall/src/worker_thread.h"

SilentUninstallSite RunningProgramSite() {
  SilentUninstallSite site;
  site.installDir = GetModuleDir();
  site.selfPath = GetModulePath();
  site.deleteSelf = DeleteSelf;
  return site;
}

void RunSilentUninstall(const SilentUninstallSite& site) {
  CUninstall worker(nullptr, site.installDir, *site.system);
  KillPathProcess(site.installDir + kAppRelativePath);
  // The running executable must survive the file walk, because deleteSelf removes it afterwards.
  worker.AddExcludedPath(site.selfPath);
  {
    CWorkerThread thread = StartWorkerThread(worker);
    // Terminate runs only when the thread started and did not end within workerBound.
    if (thread.Started() && !thread.WaitFor(site.workerBound)) thread.Terminate();
  }
  site.deleteSelf();
}
