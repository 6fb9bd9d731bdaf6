/*
 * Tests that a TestClock takes over the tick count for the kit's message loops. Delayed tasks
 * posted to worker threads or to the UI loop are held until Advance moves the fake clock to their
 * due time. They then run on their own loop, and the clock reads their due time while they run.
 * RunLog collects what ran, at which tick and on which thread, from the loops' threads under one
 * mutex, and ThreadOf asks a loop for its thread. Each test builds its clock before posting the
 * tasks it must hold. The last test checks that held tasks go back to real timers once the clock
 * is destroyed.
 */
#include "base/test_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "base/ui_message_loop.h"

namespace {

using base::TimeDelta;

// What ran, where and at which tick; written from the loops' threads.
class RunLog {
 public:
  struct Entry {
    std::string name;
    int64_t tick;
    std::thread::id thread;
  };
  // The closure captures this, so the log must outlive every loop that may still run it; each test
  // declares its log before its threads, so the threads are destroyed first.
  base::Closure Task(const std::string& name) {
    return [this, name] {
      std::lock_guard<std::mutex> guard(lock_);
      entries_.push_back({name, base::Time::TickCount(), std::this_thread::get_id()});
    };
  }
  // Returns a copy taken under the lock, so the test thread can read it while loops may still
  // append.
  std::vector<Entry> Entries() {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Entry& entry : Entries()) names.push_back(entry.name);
    return names;
  }

 private:
  std::mutex lock_;
  std::vector<Entry> entries_;
};

// Blocks until the loop has run the posted task, so the thread must already be started; the
// promise stays on this frame until set, because get() waits for it.
std::thread::id ThreadOf(base::Thread& thread) {
  std::promise<std::thread::id> id;
  thread.message_loop()->PostTask(FROM_HERE, [&id] { id.set_value(std::this_thread::get_id()); });
  return id.get_future().get();
}

TEST(TestClockTest, AdvanceRunsWhatFellDueInDueOrderOnEachTasksOwnLoop) {
  RunLog log;
  base::Thread first("first"), second("second");
  first.Start();
  second.Start();
  // Starting the clock at 5000 makes every due time 5000 plus its delay, for example 5010 and 5030
  // as checked below.
  base::TestClock clock(5000);
  EXPECT_EQ(base::Time::TickCount(), 5000);
  first.message_loop()->PostDelayedTask(FROM_HERE, log.Task("first@30"), TimeDelta::FromMilliseconds(30));
  second.message_loop()->PostDelayedTask(FROM_HERE, log.Task("second@10"), TimeDelta::FromMilliseconds(10));
  first.message_loop()->PostDelayedTask(FROM_HERE, log.Task("first@10"), TimeDelta::FromMilliseconds(10));
  second.message_loop()->PostDelayedTask(FROM_HERE, log.Task("second@50"), TimeDelta::FromMilliseconds(50));

  // At 5009 both 10 ms tasks are still 1 ms short of due, so nothing may run.
  clock.Advance(TimeDelta::FromMilliseconds(9));
  EXPECT_TRUE(log.Entries().empty()) << "nothing is due before its time";
  clock.Advance(TimeDelta::FromMilliseconds(21));  // to 5030: the 50 ms task stays
  // Both 10 ms tasks fall due at 5010 and run in posting order, second's before first's, then the
  // 5030 task; second@50 is due at 5050 and stays held.
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"second@10", "first@10", "first@30"}))
      << "due order, then posting order";
  EXPECT_EQ(clock.Now(), 5030);

  const std::vector<RunLog::Entry> ran = log.Entries();
  const std::thread::id first_thread = ThreadOf(first), second_thread = ThreadOf(second);
  // Expected tick and thread for each entry in run order: every task sees its own due time, so the
  // 10 ms tasks read 5010 even though the advance went to 5030.
  const int64_t ticks[] = {5010, 5010, 5030};
  const std::thread::id threads[] = {second_thread, first_thread, first_thread};
  for (size_t i = 0; i < ran.size(); ++i) {
    SCOPED_TRACE(ran[i].name);
    EXPECT_EQ(ran[i].tick, ticks[i]) << "the clock reads the due time while the task runs";
    EXPECT_EQ(ran[i].thread, threads[i]);
  }
}

TEST(TestClockTest, TasksPostedWhileAdvancingRunWhenTheyFallDueInTheSameAdvance) {
  base::Thread worker("heartbeat");
  worker.Start();
  base::TestClock clock;
  const int64_t start = clock.Now();
  std::vector<int64_t> beats;  // touched on the worker only while Advance waits
  // Each beat reposts itself with a 60 ms delay from the tick it runs at, so one 240 ms advance
  // must also run tasks posted during it, due at 60, 120, 180 and 240 past start.
  std::function<void()> beat = [&] {
    beats.push_back(base::Time::TickCount() - start);
    worker.message_loop()->PostDelayedTask(FROM_HERE, beat, TimeDelta::FromMilliseconds(60));
  };
  worker.message_loop()->PostDelayedTask(FROM_HERE, beat, TimeDelta::FromMilliseconds(60));
  clock.Advance(TimeDelta::FromMilliseconds(4 * 60));
  EXPECT_EQ(beats, (std::vector<int64_t>{60, 120, 180, 240}));
  // The fifth beat is due at 300; advancing to 299 must leave it held.
  clock.Advance(TimeDelta::FromMilliseconds(59));
  EXPECT_EQ(beats.size(), 4u);
  // Stopped while beats and beat are still in scope, since the held fifth beat refers to both.
  worker.Stop();
}

TEST(TestClockTest, UIThreadTasksRunInPlaceWhenTheUIThreadAdvances) {
  base::InitUIMessageLoop();
  RunLog log;
  base::TestClock clock;
  base::GetUIMessageLoop()->PostDelayedTask(FROM_HERE, log.Task("ui"), TimeDelta::FromSeconds(30));
  // Running the loop until idle shows that the 30 s task is held, not just unrun.
  base::RunUIMessageLoopUntilIdle();
  EXPECT_TRUE(log.Entries().empty());
  // The UI loop belongs to this thread, so Advance runs the due task here instead of waiting on
  // another thread.
  clock.Advance(TimeDelta::FromSeconds(30));
  ASSERT_EQ(log.Names(), std::vector<std::string>{"ui"});
  EXPECT_EQ(log.Entries()[0].thread, std::this_thread::get_id());
}

TEST(TestClockTest, ImmediateTasksAndStoppedLoopsDoNotWaitForTheClock) {
  RunLog log;
  base::Thread stopped("stopped"), running("running");
  stopped.Start();
  running.Start();
  base::TestClock clock;
  stopped.message_loop()->PostDelayedTask(FROM_HERE, log.Task("dropped"), TimeDelta::FromMilliseconds(5));
  // Stopping after posting leaves a held task on a loop that will never run it.
  stopped.Stop();
  // A zero delay is due now: it runs without the clock moving.
  std::promise<void> immediate;
  running.message_loop()->PostDelayedTask(FROM_HERE, [&] { immediate.set_value(); }, TimeDelta());
  EXPECT_EQ(immediate.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The stopped loop drops its task, and Advance returns instead of waiting for it.
  clock.Advance(TimeDelta::FromMilliseconds(5));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(TestClockTest, HeldTasksGoBackToRealTimersWhenTheClockGoes) {
  base::Thread worker("worker");
  worker.Start();
  std::promise<int64_t> ran_at;
  int64_t real_before_going = 0;
  {
    // At 42 ms the fake clock starts far below the real one; after advancing 10 ms the task still
    // has 20 ms of its 30 ms delay to go.
    base::TestClock clock(42);
    worker.message_loop()->PostDelayedTask(
        FROM_HERE, [&] { ran_at.set_value(base::Time::TickCount()); }, TimeDelta::FromMilliseconds(30));
    clock.Advance(TimeDelta::FromMilliseconds(10));
    // Real time in milliseconds, taken before the clock is destroyed; the checks below compare
    // TickCount with it directly.
    real_before_going = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  }
  EXPECT_GE(base::Time::TickCount(), real_before_going) << "the real clock is back";
  std::future<int64_t> ran = ran_at.get_future();
  ASSERT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_GE(ran.get() - real_before_going, 20) << "the rest of its delay, on the real clock";
  worker.Stop();
}

}  // namespace
