/*
 * Aborts the process when code runs on a thread other than the given loop's, first reporting file,
 * line, function, the loop's thread and the current thread to both the log and stderr; a null loop
 * always fails the check.
 */
#include "base/thread_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/logging.h"
#include "base/message_loop.h"
#include "base/src/loop_thread_names.h"

namespace base::internal {

void CheckRunsOn(const MessageLoop* loop, const tracked_objects::Location& where) {
  if (loop && loop->RunsTasksOnCurrentThread()) return;
  const std::string message = std::string(where.file_name()) + ":" +
                              std::to_string(where.line_number()) + " " + where.function_name() +
                              " must run on " + LoopThreadName(loop) + " but runs on " +
                              CurrentThreadDescription();
  {
    logging::LogMessage record(where.file_name(), where.line_number(), logging::LOG_ERROR);
    record.stream() << "Thread check failed: " << message;
  }
  logging::FlushLogging();
  // The log may not be set up; the console always says it.
  std::fprintf(stderr, "Thread check failed: %s\n", message.c_str());
  std::fflush(stderr);
  // abort rather than exit, so no static destructors or atexit handlers run after the failed
  // check.
  std::abort();
}

}  // namespace base::internal
