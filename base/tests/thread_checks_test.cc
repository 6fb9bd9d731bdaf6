/*
 * Tests DCHECK_RUNS_ON. With KIT_DCHECK_IS_ON defined, the check passes on the loop's own thread
 * and otherwise kills the process. Its message names the source place, the thread the loop belongs
 * to and the thread it actually runs on. Without KIT_DCHECK_IS_ON, the macro must not even
 * evaluate its argument. RunOn posts a check to a worker and waits, so the check runs on that
 * worker's thread.
 */
#include "base/thread_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "base/thread.h"
#include "base/ui_message_loop.h"

namespace {

#if defined(KIT_DCHECK_IS_ON)

// Runs `check` as a task of `thread` and waits until it has run.
template <typename Check>
bool RunOn(base::Thread& thread, Check check) {
  std::promise<void> ran;
  std::future<void> done = ran.get_future();
  thread.message_loop()->PostTask(FROM_HERE, base::Closure([&] {
                                    // ran is set only after check returns, so a check that kills
                                    // the process never reports done.
                                    check();
                                    ran.set_value();
                                  }));
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST(ThreadChecksTest, PassOnTheLoopsOwnThread) {
  base::Thread worker("checked");
  worker.Start();
  EXPECT_TRUE(RunOn(worker, [&] { DCHECK_RUNS_ON(worker.message_loop()); }));

  ASSERT_TRUE(base::InitUIMessageLoop());
  DCHECK_RUNS_ON(base::GetUIMessageLoop());
}

// The threadsafe style re-runs the test program for each death statement instead of forking a
// process that already has threads running.
class ThreadChecksDeathTest : public testing::Test {
 protected:
  // The test program runs threads of its own; a fresh process is the safe way to die.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadChecksDeathTest, NameThePlaceAndBothThreadsWhenTheRuleIsBroken) {
  // The check runs on the test's main thread, which runs no loop; the pattern also requires this
  // file's name and a line number.
  EXPECT_DEATH(
      {
        base::Thread worker("checked");
        worker.Start();
        DCHECK_RUNS_ON(worker.message_loop());
      },
      "thread_checks_test\\.cc:[0-9]+ .* must run on \"checked\" but runs on a thread that runs no "
      "loop");

  EXPECT_DEATH(
      {
        base::Thread first("first");
        base::Thread second("second");
        first.Start();
        second.Start();
        RunOn(second, [&] { DCHECK_RUNS_ON(first.message_loop()); });
      },
      "must run on \"first\" but runs on \"second\"");

  // The UI loop is initialised on the dying process's main thread, so the worker's check names
  // "UI" as the expected thread.
  EXPECT_DEATH(
      {
        base::InitUIMessageLoop();
        base::Thread worker("checked");
        worker.Start();
        RunOn(worker, [] { DCHECK_RUNS_ON(base::GetUIMessageLoop()); });
      },
      "must run on \"UI\" but runs on \"checked\"");
}

TEST_F(ThreadChecksDeathTest, FailWithoutALoop) {
  // A thread that was never started gives the check no loop to match, and the message says so.
  EXPECT_DEATH(
      {
        base::Thread never_started("idle");
        DCHECK_RUNS_ON(never_started.message_loop());
      },
      "must run on no loop");
}

#else

TEST(ThreadChecksTest, CompiledOutWithoutEvaluatingTheLoop) {
  bool evaluated = false;
  auto loop = [&] {
    evaluated = true;
    return static_cast<base::MessageLoop*>(nullptr);
  };
  // The argument would set evaluated; with the check compiled out the expression must be dropped,
  // so the null loop is never looked at.
  DCHECK_RUNS_ON(loop());
  EXPECT_FALSE(evaluated);
}

#endif

}  // namespace
