#pragma once

#include <chrono>

class CUninstall;

// A started worker thread; closes its handle when destroyed, without waiting.
class CWorkerThread {
 public:
  CWorkerThread() = default;
  explicit CWorkerThread(void* handle) : handle_(handle) {}
  CWorkerThread(CWorkerThread&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  CWorkerThread& operator=(CWorkerThread&& other) noexcept;
  ~CWorkerThread();

  [[nodiscard]] bool Started() const { return handle_ != nullptr; }
  // True when the thread has ended within `bound`.
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds bound);
  // Ends the thread forcibly with exit code 0 and waits until it is gone.
  void Terminate();
  // Waits until the thread has ended, if one was started, handling meanwhile the
  // messages other threads send to this one: the worker's reports block it until then.
  void WaitHandlingSentMessages();

 private:
  void* handle_ = nullptr;
};

// Runs worker.DoStartUnInstall(nullptr) on a new thread; not Started() when no
// thread could be made.
CWorkerThread StartWorkerThread(CUninstall& worker);
