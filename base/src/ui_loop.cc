/*
 * Implements the platform-independent part of the UI loop and the process-wide functions around
 * it. Posting pushes the task into the queue and then asks the platform subclass to wake through
 * ScheduleWork, unless the delayed-task hook takes the task first. InitUIMessageLoop creates the
 * single loop once, under a lock, and binds it to the calling thread. The run functions must be
 * called on that thread, while Quit may come from any thread.
 */
#include "base/src/ui_loop.h"

#include <memory>

#include "base/src/delayed_task_hook.h"
#include "base/src/loop_thread_names.h"
#include "base/thread_checks.h"
#include "base/ui_message_loop.h"

namespace base {
namespace internal {

void UILoop::PostTask(const tracked_objects::Location& from_here, const Closure& task) {
  PostDelayedTask(from_here, task, TimeDelta());
}

void UILoop::PostDelayedTask(const tracked_objects::Location&, const Closure& task,
                             TimeDelta delay) {
  // A null task is dropped silently; when DivertDelayedTask returns true the hook has taken the
  // task, and the queue never sees it.
  if (task.is_null() || DivertDelayedTask(id(), task, delay)) return;
  ScheduleWork(queue_.Push(task, delay));
}

bool UILoop::RunsTasksOnCurrentThread() const {
  return thread_.load() == std::this_thread::get_id();
}

void UILoop::Bind() { thread_.store(std::this_thread::get_id()); }

bool UILoop::RunDueTasks(TaskQueue::Clock::time_point* next_due) {
  bool ran = false;
  while (std::optional<Closure> task = queue_.PopDue(next_due)) {
    task->Run();
    ran = true;
    // Checking quit after each task lets Quit stop a drain midway; the remaining due tasks stay
    // queued.
    if (quit_.load()) break;
  }
  return ran;
}

namespace {

// Created on the first InitUIMessageLoop and kept for the life of the process:
// posting threads may hold the pointer at any time.
std::atomic<UILoop*> g_ui_loop{nullptr};
std::mutex g_ui_loop_lock;

}  // namespace
}  // namespace internal

bool InitUIMessageLoop() {
  std::lock_guard<std::mutex> guard(internal::g_ui_loop_lock);
  internal::UILoop* loop = internal::g_ui_loop.load();
  if (!loop) {
    loop = internal::UILoop::Create();
    internal::g_ui_loop.store(loop);
    internal::NameLoopThread(loop->id(), "UI");
  }
  if (!loop->RunsTasksOnCurrentThread()) loop->Bind();
  return true;
}

MessageLoop* GetUIMessageLoop() { return internal::g_ui_loop.load(); }

void RunUIMessageLoop() {
  internal::UILoop* loop = internal::g_ui_loop.load();
  if (!loop) return;
  DCHECK_RUNS_ON(loop);
  loop->Run();
}

void RunUIMessageLoopUntilIdle() {
  internal::UILoop* loop = internal::g_ui_loop.load();
  if (!loop) return;
  DCHECK_RUNS_ON(loop);
  loop->RunUntilIdle();
}

void QuitUIMessageLoop() {
  if (internal::UILoop* loop = internal::g_ui_loop.load()) loop->Quit();
}

}  // namespace base
