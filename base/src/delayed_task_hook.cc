#include "base/src/delayed_task_hook.h"

namespace base::internal {

std::atomic<DelayedTaskHook> g_delayed_task_hook{nullptr};

bool DivertDelayedTask(int loop_id, const Closure& task, TimeDelta delay) {
  // A task due now is an immediate one, whichever clock is in use.
  if (delay <= TimeDelta()) return false;
  DelayedTaskHook hook = g_delayed_task_hook.load();
  return hook && hook(loop_id, task, delay);
}

}  // namespace base::internal
