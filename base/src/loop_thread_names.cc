/*
 * Keeps the names of loop threads for thread-check messages: a process-wide map from loop id to
 * name, guarded by one mutex, plus a per-thread name that only the thread itself sets.
 * LoopThreadName reads the map, and CurrentThreadDescription tries the caller's own name first,
 * then the UI loop's entry, and adds the thread id.
 */
#include "base/src/loop_thread_names.h"

#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/message_loop.h"
#include "base/ui_message_loop.h"

namespace base::internal {
namespace {

// Left alive at exit, like the loops themselves: a detached thread may stop its loop
// after static destructors have run.
std::mutex& NamesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::map<int, std::string>& Names() {  // Guarded by NamesLock()
  static auto* names = new std::map<int, std::string>;
  return *names;
}

// Only its own thread writes or reads it, so it needs no lock; it stays empty on a thread that
// never called NameCurrentThread.
thread_local std::string t_current_name;

}  // namespace

void NameLoopThread(int loop_id, const std::string& name) {
  std::lock_guard<std::mutex> guard(NamesLock());
  Names()[loop_id] = name;
}

void ForgetLoopThread(int loop_id) {
  std::lock_guard<std::mutex> guard(NamesLock());
  Names().erase(loop_id);
}

void NameCurrentThread(const std::string& name) { t_current_name = name; }

std::string LoopThreadName(const MessageLoop* loop) {
  if (!loop) return "no loop (not started, or already gone)";
  std::lock_guard<std::mutex> guard(NamesLock());
  auto it = Names().find(loop->id());
  // A loop with no map entry is described by its id; loop 7, for example, gives "the thread of
  // loop 7".
  if (it == Names().end()) return "the thread of loop " + std::to_string(loop->id());
  return "\"" + it->second + "\"";
}

std::string CurrentThreadDescription() {
  std::ostringstream text;
  const MessageLoop* ui = GetUIMessageLoop();
  // The thread's own name wins; failing that, a thread running the UI loop is described through
  // that loop's map entry or id.
  if (!t_current_name.empty()) {
    text << '"' << t_current_name << '"';
  } else if (ui && ui->RunsTasksOnCurrentThread()) {
    text << LoopThreadName(ui);
  } else {
    text << "a thread that runs no loop";
  }
  text << " (id " << std::this_thread::get_id() << ")";
  return text.str();
}

}  // namespace base::internal
