#include "base/src/log_batch_sink.h"

#include <exception>

#include "base/src/thread_name.h"

namespace logging::internal {

LogBatchSink::LogBatchSink(std::shared_ptr<spdlog::sinks::sink> target)
    // this: the destructor joins the writer.
    : target_(std::move(target)), writer_([this] { Run(); }) {}

LogBatchSink::~LogBatchSink() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void LogBatchSink::log(const spdlog::details::log_msg& message) {
  bool wake = false;
  {
    std::unique_lock<std::mutex> guard(lock_);
    written_.wait(guard, [&] { return pending_.size() < kPendingLimit; });
    pending_.emplace_back(message);
    ++accepted_;
    // The writer sleeps without a deadline until the first record of a burst, and
    // gathers after that until the batch is full.
    wake = pending_.size() == 1 || pending_.size() == kBatchSize;
  }
  if (wake) wake_.notify_one();
}

void LogBatchSink::flush() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    urgent_ = true;
  }
  wake_.notify_one();
}

void LogBatchSink::set_pattern(const std::string& pattern) { target_->set_pattern(pattern); }

void LogBatchSink::set_formatter(std::unique_ptr<spdlog::formatter> formatter) {
  target_->set_formatter(std::move(formatter));
}

void LogBatchSink::WaitUntilWritten() {
  std::unique_lock<std::mutex> guard(lock_);
  const uint64_t through = accepted_;
  if (written_through_ >= through) return;
  urgent_ = true;
  wake_.notify_one();
  written_.wait_for(guard, std::chrono::seconds(5), [&] { return written_through_ >= through; });
}

void LogBatchSink::Run() {
  base::internal::SetCurrentThreadName("log");
  std::vector<spdlog::details::log_msg_buffer> batch;
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [&] { return !pending_.empty() || stopping_; });
    if (pending_.empty()) return;  // stopping, nothing left
    wake_.wait_for(guard, kGatherTime,
                   [&] { return urgent_ || stopping_ || pending_.size() >= kBatchSize; });
    urgent_ = false;
    batch.swap(pending_);
    const uint64_t through = accepted_;
    guard.unlock();
    for (const spdlog::details::log_msg& message : batch) {
      try {
        target_->log(message);
      } catch (const std::exception&) {
        // A record the file refused (disk full, rotation failed) is dropped; the
        // ones after it may still fit.
      }
    }
    try {
      target_->flush();
    } catch (const std::exception&) {
      // Kept for the next batch's flush.
    }
    batch.clear();
    guard.lock();
    written_through_ = through;
    written_.notify_all();
  }
}

}  // namespace logging::internal
