#include "base/test_clock.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

#include "base/callback.h"
#include "base/message_loop.h"
#include "base/src/delayed_task_hook.h"
#include "base/src/loop_registry.h"
#include "base/src/tick_source.h"

namespace base {
namespace {

struct HeldTask {
  int64_t due = 0;
  uint64_t sequence = 0;
  int loop_id = 0;
  Closure task;
  bool operator>(const HeldTask& other) const {
    return due != other.due ? due > other.due : sequence > other.sequence;
  }
};

// The state of the clock in use. Never destroyed: a loop's thread may be
// posting through the hook while a clock goes away.
struct ClockState {
  std::atomic<int64_t> now{0};
  std::mutex lock;
  bool active = false;         // Guarded by lock
  uint64_t next_sequence = 0;  // Guarded by lock
  std::priority_queue<HeldTask, std::vector<HeldTask>, std::greater<HeldTask>> held;  // Guarded by lock
};

ClockState& State() {
  static auto* state = new ClockState;
  return *state;
}

int64_t Ticks() { return State().now.load(); }

bool Hold(int loop_id, const Closure& task, TimeDelta delay) {
  ClockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.active) return false;
  state.held.push(
      HeldTask{state.now.load() + delay.InMilliseconds(), state.next_sequence++, loop_id, task});
  return true;
}

// Runs `task` on the loop with id `loop_id` and waits until it has run there or
// the loop has dropped it (a loop that is gone or has stopped).
void RunOnItsLoop(int loop_id, const Closure& task) {
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> done = finished->get_future();
  bool in_place = false;
  {
    // The last copy of the posted task goes once the task has run or was dropped.
    std::shared_ptr<void> gone(nullptr, [finished](void*) { finished->set_value(); });
    Closure posted([task, gone] { task.Run(); });
    gone.reset();
    internal::WithLoop(loop_id, [&](MessageLoop& loop) {
      if (loop.RunsTasksOnCurrentThread()) {
        in_place = true;
      } else {
        loop.PostTask(FROM_HERE, posted);
      }
    });
  }
  if (in_place) task.Run();
  done.wait();
}

}  // namespace

TestClock::TestClock(int64_t start_ms) {
  ClockState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    state.active = true;
    state.now.store(start_ms);
  }
  internal::g_tick_source.store(&Ticks);
  internal::g_delayed_task_hook.store(&Hold);
}

TestClock::~TestClock() {
  internal::g_delayed_task_hook.store(nullptr);
  internal::g_tick_source.store(&internal::SteadyMilliseconds);
  ClockState& state = State();
  decltype(state.held) held;
  int64_t now;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    state.active = false;
    held.swap(state.held);
    now = state.now.load();
  }
  // Outside the lock: a loop may be posting through the hook meanwhile.
  for (; !held.empty(); held.pop()) {
    const HeldTask& task = held.top();
    internal::WithLoop(task.loop_id, [&](MessageLoop& loop) {
      loop.PostDelayedTask(FROM_HERE, task.task, TimeDelta::FromMilliseconds(task.due - now));
    });
  }
}

int64_t TestClock::Now() const { return State().now.load(); }

void TestClock::Advance(TimeDelta delta) {
  ClockState& state = State();
  const int64_t until = state.now.load() + delta.InMilliseconds();
  for (;;) {
    HeldTask next;
    {
      std::lock_guard<std::mutex> guard(state.lock);
      if (state.held.empty() || state.held.top().due > until) break;
      next = state.held.top();
      state.held.pop();
      state.now.store(next.due);
    }
    RunOnItsLoop(next.loop_id, next.task);
  }
  state.now.store(until);
}

}  // namespace base
