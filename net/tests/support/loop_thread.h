#pragma once

// An I/O loop run by a thread of the test's own, standing for the thread that owns a
// connection (the channel thread).

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <thread>

namespace net::testing {

class CLoopThread {
 public:
  CLoopThread();
  ~CLoopThread();
  CLoopThread(const CLoopThread&) = delete;
  CLoopThread& operator=(const CLoopThread&) = delete;

  boost::asio::io_context& Context() { return context_; }
  // Runs `task` on the loop's thread and returns once it has run.
  void RunOn(const std::function<void()>& task);
  // Called from a task: the loop's run ends once that task returns. Join waits for that;
  // what is posted meanwhile waits for Resume.
  void StopAfterCurrentTask() { context_.stop(); }
  void Join();
  void Resume();

 private:
  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace net::testing
