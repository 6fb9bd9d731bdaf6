// Where the loops' delayed tasks go instead of their own timers while a test
// clock holds them. Always null in a shipped process: only the test library
// (base/test_clock.h) sets it.
#pragma once

#include <atomic>

#include "base/callback.h"
#include "base/time.h"

namespace base::internal {

// True when the hook took the task for the loop with id `loop_id`. Called on
// whichever thread posts the task.
using DelayedTaskHook = bool (*)(int loop_id, const Closure& task, TimeDelta delay);

extern std::atomic<DelayedTaskHook> g_delayed_task_hook;

// Hands a task with a positive delay to the hook; false when the loop must time it itself.
bool DivertDelayedTask(int loop_id, const Closure& task, TimeDelta delay);

}  // namespace base::internal
