#include "net/src/network_thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace net::detail {
namespace {

class CNetworkThread {
 public:
  // this: the network thread is never destroyed (see below).
  CNetworkThread() : work_(context_.get_executor()), thread_([this] { context_.run(); }) {}

  boost::asio::io_context& Context() { return context_; }

 private:
  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

struct DrainCount {
  std::mutex lock;
  std::condition_variable changed;
  int draining = 0;  // Guarded by lock
};

DrainCount& Drains() {
  static DrainCount* const drains = new DrainCount;  // never destroyed, like the thread
  return *drains;
}

}  // namespace

void BeginDrain() {
  std::lock_guard guard(Drains().lock);
  ++Drains().draining;
}

void EndDrain() {
  {
    std::lock_guard guard(Drains().lock);
    --Drains().draining;
  }
  Drains().changed.notify_all();
}

bool WaitForDrains(std::chrono::milliseconds limit) {
  std::unique_lock guard(Drains().lock);
  return Drains().changed.wait_for(guard, limit, [] { return Drains().draining == 0; });
}

boost::asio::io_context& NetworkContext() {
  // Never destroyed: joining a thread from static destruction would deadlock in a DLL
  // being unloaded, and the process end stops the thread anyway.
  static CNetworkThread* const instance = new CNetworkThread;
  return instance->Context();
}

}  // namespace net::detail
