// The names of the threads that run loops, kept for the messages of failed thread
// checks only: a name is never used to decide anything.
#pragma once

#include <string>

namespace base {

class MessageLoop;

namespace internal {

// Safe from any thread. The loop `loop_id` runs its tasks on the thread `name`.
void NameLoopThread(int loop_id, const std::string& name);
void ForgetLoopThread(int loop_id);
// Names the calling thread, which runs a loop named by NameLoopThread.
void NameCurrentThread(const std::string& name);

// "\"nexa\"" for a named loop's thread, a description otherwise.
std::string LoopThreadName(const MessageLoop* loop);
// The calling thread's name and id.
std::string CurrentThreadDescription();

}  // namespace internal
}  // namespace base
