#pragma once

#include <memory>

namespace net {

// An operation that the network thread runs for its caller and that reports through a
// completion callback, which runs on the network thread. Destroying the handle cancels.
class PendingOperation {
 public:
  virtual ~PendingOperation() = default;

  // Stops the operation. Once Cancel has returned the completion does not run any more; a
  // completion already running is waited for, so a completion must not wait for the thread
  // that cancels (posting elsewhere is fine). Repeatable, also from inside the completion;
  // one owner thread calls it.
  virtual void Cancel() = 0;
};

}  // namespace net
