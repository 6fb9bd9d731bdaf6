/*
 * Runs an io_context on a thread it owns. The work guard keeps run from returning while the queue
 * is empty. Resume joins any earlier thread and restarts the context, because a stopped context's
 * run returns at once. The destructor releases the guard, stops the loop and joins.
 */
#include "net/tests/support/loop_thread.h"

#include <boost/asio/post.hpp>
#include <future>

namespace net::testing {

CLoopThread::CLoopThread() : work_(context_.get_executor()) { Resume(); }

CLoopThread::~CLoopThread() {
  work_.reset();
  context_.stop();
  Join();
}

void CLoopThread::RunOn(const std::function<void()>& task) {
  std::promise<void> ran;
  boost::asio::post(context_, [&] {
    task();
    ran.set_value();
  });
  ran.get_future().wait();
}

void CLoopThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void CLoopThread::Resume() {
  Join();
  context_.restart();
  // this: the destructor joins the thread.
  thread_ = std::thread([this] { context_.run(); });
}

}  // namespace net::testing
