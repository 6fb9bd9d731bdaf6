// A log sink that writes on a thread of its own, in batches: the writer wakes twice
// for a burst of records (at its first record and when the gather time is over), not
// once per record, and otherwise sleeps. A flush (the logger asks for one after every
// error record) makes it write at once.
#pragma once

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/sink.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace logging::internal {

class LogBatchSink final : public spdlog::sinks::sink {
 public:
  // How long the writer lets records gather after the first of a burst.
  static constexpr std::chrono::milliseconds kGatherTime{200};
  // A batch this large is written without waiting out the gather time.
  static constexpr size_t kBatchSize = 1024;
  // Loggers block while this many records wait, so memory stays bounded.
  static constexpr size_t kPendingLimit = 8 * kBatchSize;

  explicit LogBatchSink(std::shared_ptr<spdlog::sinks::sink> target);
  // Writes what is still pending and ends the writer.
  ~LogBatchSink() override;
  LogBatchSink(const LogBatchSink&) = delete;
  LogBatchSink& operator=(const LogBatchSink&) = delete;

  // Any thread.
  void log(const spdlog::details::log_msg& message) override;
  // Any thread: starts writing now, without waiting for it.
  void flush() override;
  // Before the first record.
  void set_pattern(const std::string& pattern) override;
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override;

  // Waits (bounded) until every record accepted before the call is in the target.
  void WaitUntilWritten();

 private:
  // Runs on the writer thread.
  void Run();

  const std::shared_ptr<spdlog::sinks::sink> target_;  // Written only by the writer
  std::mutex lock_;
  std::condition_variable wake_;     // the writer waits on it
  std::condition_variable written_;  // loggers and WaitUntilWritten wait on it
  std::vector<spdlog::details::log_msg_buffer> pending_;  // Guarded by lock_
  uint64_t accepted_ = 0;                                 // Guarded by lock_
  uint64_t written_through_ = 0;                          // Guarded by lock_
  bool urgent_ = false;                                   // Guarded by lock_
  bool stopping_ = false;                                 // Guarded by lock_
  std::thread writer_;
};

}  // namespace logging::internal
