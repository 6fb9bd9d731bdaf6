/*
 * Starts and stops the SDK service on the host's UI thread. Init binds the UI loop, stores the
 * delegate, starts logging and then opens the notification gate.
 */
#include "service/sdk_service.h"

#include "base/logging.h"
#include "base/path_service.h"
#include "base/thread_checks.h"
#include "base/ui_message_loop.h"
#include "log_shell/log_shell.h"
#include "service/sdk_delegate_holder.h"
#include "service/sdk_task_pool_group.h"

int32_t CSDKService::Init(uauth::ISDKDelegate* delegate) {
  LogCall(kLogTagSDK, logging::LOG_INFO, L"CSDKService::Init", 25, L"");
  base::InitUIMessageLoop();
  SdkDelegateHolder& holder = SdkDelegateHolder::Get();
  holder.Set(delegate);
  // Without a delegate the log file is "log.log" in the current directory.
  base::FilePath settings_dir;
  base::PathService::Get(base::DIR_MODULE, &settings_dir);
  logging::InitAsycLoggingHandler(settings_dir.Append(L"log.setting"),
                                  holder.GetDataDir().Append(L"log.log"));
  CSDKServiceTaskPoolGroup::GetInstance()->SetEnabled(true);
  return 0;
}

int32_t CSDKService::Uninit(base::Closure done) {
  DCHECK_RUNS_ON(base::GetUIMessageLoop());
  LogCall(kLogTagSDK, logging::LOG_INFO, L"CSDKService::Uninit", 42, L"");
  CSDKServiceTaskPoolGroup* group = CSDKServiceTaskPoolGroup::GetInstance();
  group->SetEnabled(false);
  // User notifications still queued find the gate closed when they run and are dropped, while
  // `done` runs regardless of the gate.
  group->PostGlobalNotify(done);
  return 0;
}
