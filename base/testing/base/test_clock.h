// A clock that stands still until the test moves it, so that heartbeats and
// time-outs are tested without waiting. While one exists it is the clock behind
// Time::TickCount and behind every loop's delayed tasks: a delayed task posted
// meanwhile runs when Advance passes its due time, never on its own. Only the
// base library that tests link has it; the one that ships does not.
//
//   base::TestClock clock;
//   channel.Start();                                  // arms a 60 s heartbeat
//   clock.Advance(base::TimeDelta::FromSeconds(60));  // the heartbeat has run
#pragma once

#include <cstdint>

#include "base/time.h"

namespace base {

class TestClock {
 public:
  // One at a time. Delayed tasks posted before it keep their real timers.
  explicit TestClock(int64_t start_ms = 1'000'000);
  // Restores the real clock. Delayed tasks still held go to their loops' own
  // timers with what remains of their delay (a heartbeat goes on beating).
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  // Milliseconds, as Time::TickCount reads them.
  int64_t Now() const;

  // Moves the clock on by `delta`. Every delayed task that falls due meanwhile,
  // including those posted by the tasks run here, runs on its own loop in order
  // of due time (of posting for equal times), and the clock reads the task's due
  // time while it runs. Returns once each has run or its loop has dropped it.
  // Call it from a thread that is no loop's own, or from the UI thread: tasks of
  // the calling thread's own loop run in place.
  void Advance(TimeDelta delta);
};

}  // namespace base
