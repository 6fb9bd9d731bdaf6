// Thread rules that are checked. DCHECK_RUNS_ON(loop) goes at the top of a task or a
// method that must run on the thread of `loop` (a base::MessageLoop*):
//
//   void CService::WorkTask() {
//     DCHECK_RUNS_ON(worker_.message_loop());
//     ...
//   }
//
// Where KIT_DCHECK_IS_ON is defined (Debug and sanitizer builds) a call on any other
// thread, or with no loop, logs the place and the expected and actual threads and
// aborts the process. Elsewhere (the shipped release builds) it compiles to nothing
// and `loop` is not evaluated.
#pragma once

#include "base/location.h"

namespace base {

class MessageLoop;

namespace internal {

// Returns when `loop` runs its tasks on the calling thread; aborts otherwise.
void CheckRunsOn(const MessageLoop* loop, const tracked_objects::Location& where);

}  // namespace internal
}  // namespace base

#if defined(KIT_DCHECK_IS_ON)
#define DCHECK_RUNS_ON(loop) ::base::internal::CheckRunsOn((loop), FROM_HERE)
#else
#define DCHECK_RUNS_ON(loop) static_cast<void>(sizeof(loop))
#endif
