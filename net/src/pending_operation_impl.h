#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "net/pending_operation.h"

namespace net::detail {

// Shared by an operation and its handle: the completion runs at most once, and not after
// the handle cancelled. It runs with the lock held, so that Cancel waits for it; the lock
// is re-entrant because the completion may cancel its own handle.
class COperationGate {
 public:
  template <typename Call>
  void Complete(Call&& call) {
    std::lock_guard lock(lock_);
    if (finished_) return;
    finished_ = true;
    call();
  }
  void Cancel() {
    std::lock_guard lock(lock_);
    finished_ = true;
  }

 private:
  std::recursive_mutex lock_;
  bool finished_ = false;  // Guarded by lock_
};

// Cancels through the gate, then has the network thread abort the work, whose own
// completion then finds the gate closed.
class COperationHandle final : public PendingOperation {
 public:
  COperationHandle(std::shared_ptr<COperationGate> gate, std::function<void()> abort)
      : gate_(std::move(gate)), abort_(std::move(abort)) {}
  ~COperationHandle() override { Cancel(); }
  COperationHandle(const COperationHandle&) = delete;
  COperationHandle& operator=(const COperationHandle&) = delete;

  void Cancel() override;

 private:
  std::shared_ptr<COperationGate> gate_;
  std::function<void()> abort_;  // runs on the network thread; empty once posted
};

}  // namespace net::detail
