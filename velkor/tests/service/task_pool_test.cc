/*
 * Tests the task pool group that carries notifications to the UI thread. User notifications pass a
 * gate that is checked when the task runs, global ones always run, and both kinds share one queue
 * in posting order. A task posted from a worker thread must run on the UI thread. When a closed
 * gate drops a user notification, its bound arguments must be released on the UI thread as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/callback.h"
#include "base/ref_counted.h"
#include "base/thread.h"
#include "base/ui_message_loop.h"
#include "service/sdk_task_pool_group.h"

namespace {

// A bound argument that records where it was released.
class Witness : public base::RefCountedThreadSafe<Witness> {
 public:
  // Stores where to record the releasing thread.
  explicit Witness(std::thread::id* released_on) : released_on_(released_on) {}
  void Use() {}

 private:
  friend class base::RefCountedThreadSafe<Witness>;
  // Private, so only the reference count can end the object; it records the thread that let go of
  // the last reference.
  ~Witness() { *released_on_ = std::this_thread::get_id(); }
  std::thread::id* released_on_;
};

class TaskPoolTest : public ::testing::Test {
 protected:
  TaskPoolTest() { base::InitUIMessageLoop(); }
  // Drains the loop so that nothing posted in one test runs in the next.
  ~TaskPoolTest() override { base::RunUIMessageLoopUntilIdle(); }

  // Runs `post` on a worker thread and waits until it has posted.
  static void PostFromWorker(const base::Closure& post) {
    base::Thread worker("poster");
    worker.Start();
    worker.message_loop()->PostTask(FROM_HERE, post);
    // Stop waits for the posted closure to have run, so all posts are done when this returns.
    worker.Stop();
  }

  base::AtExitManager at_exit_;
  CSDKServiceTaskPoolGroup* group_ = CSDKServiceTaskPoolGroup::GetInstance();
};

TEST_F(TaskPoolTest, GateIsReadWhenTheTaskRunsAndOnlyForUserNotifications) {
  struct Case {
    bool user;
    bool open_when_posted;
    bool open_when_run;
    bool runs;
  };
  // A user notification runs only if the gate is open when it runs, whatever the gate was when it
  // was posted; a global one runs in all four gate combinations.
  const Case cases[] = {
      {true, true, true, true},    {true, true, false, false},  {true, false, true, true},
      {true, false, false, false}, {false, true, true, true},   {false, true, false, true},
      {false, false, true, true},  {false, false, false, true},
  };
  for (const Case& c : cases) {
    group_->SetEnabled(c.open_when_posted);
    bool ran = false;
    base::Closure task = [&] { ran = true; };
    if (c.user) {
      group_->PostUserNotify(task);
    } else {
      group_->PostGlobalNotify(task);
    }
    // The gate changes after posting and before the loop runs, which separates the two moments.
    group_->SetEnabled(c.open_when_run);
    base::RunUIMessageLoopUntilIdle();
    EXPECT_EQ(ran, c.runs) << "user " << c.user << ", open when posted " << c.open_when_posted
                           << ", open when run " << c.open_when_run;
  }
}

TEST_F(TaskPoolTest, TasksFromAWorkerRunOnTheUIThreadInPostingOrder) {
  group_->SetEnabled(true);
  const std::thread::id ui_thread = std::this_thread::get_id();
  std::vector<std::string> order;
  bool all_on_ui_thread = true;
  auto record = [&](const char* name) {
    return base::Closure([&, name] {
      all_on_ui_thread &= std::this_thread::get_id() == ui_thread;
      order.push_back(name);
    });
  };
  PostFromWorker([&] {
    group_->PostUserNotify(record("user 1"));
    group_->PostGlobalNotify(record("global"));
    group_->PostUserNotify(record("user 2"));
  });
  // Nothing runs on the worker; posted tasks wait for the UI loop.
  EXPECT_TRUE(order.empty());
  base::RunUIMessageLoopUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"user 1", "global", "user 2"}));
  EXPECT_TRUE(all_on_ui_thread);
}

TEST_F(TaskPoolTest, DroppedNotificationReleasesItsArgumentsOnTheUIThread) {
  group_->SetEnabled(false);
  std::thread::id released_on;
  PostFromWorker([&] {
    // The bound closure holds the only reference to the witness, so the witness ends when the
    // closure does.
    group_->PostUserNotify(base::Bind(&Witness::Use, new Witness(&released_on)));
  });
  EXPECT_EQ(released_on, std::thread::id()) << "still queued";
  base::RunUIMessageLoopUntilIdle();
  // The dropped task is discarded on the UI thread, not on the worker that posted it.
  EXPECT_EQ(released_on, std::this_thread::get_id());
}

TEST_F(TaskPoolTest, EmptyTasksAreHarmless) {
  group_->SetEnabled(true);
  // Null closures can be posted and the loop drained without anything being run.
  group_->PostUserNotify(base::Closure());
  group_->PostGlobalNotify(base::Closure());
  base::RunUIMessageLoopUntilIdle();
}

}  // namespace
