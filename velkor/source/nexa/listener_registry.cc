/*
 * Keeps a map from sessionId to listener under one mutex and runs each listener call with the
 * mutex released, recording the listener and thread being called in calling_ and calling_thread_.
 * Remove, and an Add that replaces a listener, wait on call_ended_ until that record no longer
 * names the listener, unless the waiter is the calling thread itself.
 */
#include "nexa/listener_registry.h"

namespace nexalib {

void ListenerRegistry::Add(int32_t sessionId, INexaListener* listener) {
  if (listener == nullptr) {
    Remove(sessionId);
    return;
  }
  std::unique_lock lock(mutex_);
  INexaListener*& slot = listeners_[sessionId];
  INexaListener* const replaced = slot;
  slot = listener;
  // Re-adding the same listener does not wait.
  if (replaced != nullptr && replaced != listener) WaitForCallOn(lock, replaced);
}

void ListenerRegistry::Remove(int32_t sessionId) {
  std::unique_lock lock(mutex_);
  const auto found = listeners_.find(sessionId);
  if (found == listeners_.end()) return;
  INexaListener* removed = found->second;
  listeners_.erase(found);
  WaitForCallOn(lock, removed);
}

void ListenerRegistry::WaitForCallOn(std::unique_lock<std::mutex>& lock, INexaListener* listener) {
  // The calling thread itself cannot wait for its own call; everyone else does.
  call_ended_.wait(lock, [&] {
    return calling_ != listener || calling_thread_ == std::this_thread::get_id();
  });
}

void ListenerRegistry::ForEach(const Call& call) {
  std::unique_lock lock(mutex_);
  auto it = listeners_.begin();
  while (it != listeners_.end()) {
    const int32_t sessionId = it->first;
    Run(lock, it->second, call);
    // Seeking past the saved key rather than advancing `it` matters because the entry may have
    // been erased while the lock was released.
    it = listeners_.upper_bound(sessionId);  // the map may have changed during the call
  }
}

bool ListenerRegistry::CallOne(int32_t sessionId, const Call& call) {
  std::unique_lock lock(mutex_);
  const auto found = listeners_.find(sessionId);
  if (found == listeners_.end()) return false;
  Run(lock, found->second, call);
  return true;
}

void ListenerRegistry::Run(std::unique_lock<std::mutex>& lock, INexaListener* listener,
                           const Call& call) {
  // The outer record is saved so that a listener calling back into CallOne or ForEach gets it
  // restored when the inner call returns.
  INexaListener* const outer = calling_;
  const std::thread::id outerThread = calling_thread_;
  calling_ = listener;
  calling_thread_ = std::this_thread::get_id();
  lock.unlock();
  call(*listener);
  lock.lock();
  calling_ = outer;
  calling_thread_ = outerThread;
  call_ended_.notify_all();
}

}  // namespace nexalib
