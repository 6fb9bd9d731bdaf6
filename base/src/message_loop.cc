#include "base/message_loop.h"

#include <atomic>
#include <map>
#include <mutex>

#include "base/src/loop_registry.h"

namespace base {
namespace {

std::atomic<int> g_next_id{1};

// Loops by id. Posting happens under the lock, so a loop cannot be destroyed
// while EventPostTask is using it. Both are left alive at exit: a thread that
// was detached by its own task may destroy its loop after static destructors.
std::mutex& RegistryLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::map<int, MessageLoop*>& Registry() {
  static auto* loops = new std::map<int, MessageLoop*>;
  return *loops;
}

}  // namespace

MessageLoop::MessageLoop() : id_(g_next_id.fetch_add(1)) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry()[id_] = this;
}

MessageLoop::~MessageLoop() { Unregister(); }

void MessageLoop::Unregister() {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().erase(id_);
}

bool EventPostTask(int target, const Closure& task) {
  return internal::WithLoop(target, [&task](MessageLoop& loop) { loop.PostTask(FROM_HERE, task); });
}

namespace internal {

bool WithLoop(int target, const std::function<void(MessageLoop&)>& visit) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(target);
  if (it == Registry().end()) return false;
  visit(*it->second);
  return true;
}

}  // namespace internal

}  // namespace base
