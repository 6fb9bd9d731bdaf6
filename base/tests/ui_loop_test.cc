/*
 * Tests the UI message loop. The thread that calls InitUIMessageLoop owns the loop, and tasks
 * posted to it from any thread run there in posting order. RunUIMessageLoop returns on
 * QuitUIMessageLoop, even when the quit came before the run. RunUIMessageLoopUntilIdle runs what
 * is due, including tasks posted while it runs, but leaves future ones. EventPostTask reaches
 * loops by numeric id. Every test calls InitUIMessageLoop again; only the first two assert that it
 * returns true.
 */
#include "base/ui_message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/thread.h"

namespace {

TEST(UILoopTest, TasksPostedFromWorkersRunOnTheInitialisingThreadInOrder) {
  ASSERT_TRUE(base::InitUIMessageLoop());
  base::MessageLoop* ui = base::GetUIMessageLoop();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->RunsTasksOnCurrentThread());
  const std::thread::id ui_thread = std::this_thread::get_id();

  std::vector<int> order;
  // order and all_on_ui_thread are touched only by tasks on the UI thread, so they need no lock;
  // the worker thread only posts.
  bool all_on_ui_thread = true;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      ui->PostTask(FROM_HERE, [&, i] {
        all_on_ui_thread &= std::this_thread::get_id() == ui_thread;
        order.push_back(i);
      });
    }
    // Posted last from the same thread, the quit runs after all 50 tasks, so the run returns with
    // every one done.
    ui->PostTask(FROM_HERE, [] { base::QuitUIMessageLoop(); });
  });
  base::RunUIMessageLoop();
  worker.join();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(all_on_ui_thread);
}

TEST(UILoopTest, AQuitFromAnotherThreadBeforeTheRunIsNotLost) {
  ASSERT_TRUE(base::InitUIMessageLoop());
  // The quit is issued and its thread joined before the run starts, so the loop must remember it.
  std::thread quitter([] { base::QuitUIMessageLoop(); });
  quitter.join();
  base::RunUIMessageLoop();  // Returns instead of waiting for a quit that already came.
}

TEST(UILoopTest, RunUntilIdleRunsDueTasksButNotFutureOnes) {
  base::InitUIMessageLoop();
  base::MessageLoop* ui = base::GetUIMessageLoop();
  int immediate = 0, delayed = 0;
  ui->PostTask(FROM_HERE, [&] {
    ++immediate;
    // A task posted by a running task is also due now, so the idle run picks it up and immediate
    // ends at 2.
    ui->PostTask(FROM_HERE, [&] { ++immediate; });
  });
  ui->PostDelayedTask(FROM_HERE, [&] { ++delayed; }, base::TimeDelta::FromSeconds(30));
  base::RunUIMessageLoopUntilIdle();
  EXPECT_EQ(immediate, 2);
  EXPECT_EQ(delayed, 0);
}

TEST(UILoopTest, DelayedUITaskWakesARunningLoop) {
  base::InitUIMessageLoop();
  bool ran = false;
  base::GetUIMessageLoop()->PostDelayedTask(FROM_HERE, [&] {
    ran = true;
    base::QuitUIMessageLoop();
  }, base::TimeDelta::FromMilliseconds(30));
  // Nothing else is posted, so the running loop must wake on the 30 ms timer alone; the task ends
  // the run itself.
  base::RunUIMessageLoop();
  EXPECT_TRUE(ran);
}

TEST(EventPostTaskTest, ReachesLoopsByIdAndRefusesUnknownIds) {
  base::InitUIMessageLoop();
  base::Thread worker("target");
  worker.Start();
  std::atomic<bool> on_worker{false};
  bool on_ui = false;
  // The UI task goes first, so that the worker's quit cannot overtake it.
  EXPECT_TRUE(base::EventPostTask(base::GetUIMessageLoop()->id(), [&] { on_ui = true; }));
  EXPECT_TRUE(base::EventPostTask(worker.message_loop()->id(), [&] {
    on_worker = worker.message_loop()->RunsTasksOnCurrentThread();
    // The worker quits the UI loop only after setting on_worker, so the run returns once both
    // tasks have run.
    base::GetUIMessageLoop()->PostTask(FROM_HERE, [] { base::QuitUIMessageLoop(); });
  }));
  base::RunUIMessageLoop();
  EXPECT_TRUE(on_worker);
  EXPECT_TRUE(on_ui);
  // Ids 0 and -5 name no loop, so the post is refused.
  EXPECT_FALSE(base::EventPostTask(0, [] {}));
  EXPECT_FALSE(base::EventPostTask(-5, [] {}));
}

}  // namespace
