// The exported accessor of the process-wide channel.
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "base/at_exit.h"
#include "base/location.h"
#include "nexa/nexa_channel.h"
#include "net/net_connect.h"
#include "nexalib/nexa_channel.h"

namespace {

// Bounds the wait at the process end, so that a stuck thread cannot hold up the exit.
constexpr auto kDrainLimit = std::chrono::seconds(2);

// Runs in the host's at-exit processing. The channel lives on, but what the host's last
// calls posted (the stop of a virtual connection, the channel's Stop) runs on the channel
// thread and leaves its socket before the process ends and takes the threads.
void DrainAtExit(void* channel) {
  auto reached = std::make_shared<std::promise<void>>();
  std::future<void> done = reached->get_future();
  static_cast<nexalib::CNexaChannel*>(channel)->message_loop()->PostTask(
      FROM_HERE, base::Closure([reached] { reached->set_value(); }));
  if (done.wait_for(kDrainLimit) != std::future_status::ready) return;
  net::WaitForNetworkThread(static_cast<int>(std::chrono::milliseconds(kDrainLimit).count()));
}

// Constant-initialised, so it exists before any static initialiser can ask for the channel.
std::mutex g_instance_lock;
nexalib::CNexaChannel* g_instance = nullptr;  // Guarded by g_instance_lock; never freed

}  // namespace

namespace uauth {

nexalib::INexaChannel* GetNexaChannelInstance() {
  std::lock_guard lock(g_instance_lock);
  if (g_instance == nullptr) {
    g_instance = new nexalib::CNexaChannel(nexalib::DefaultChannelSettings());
    base::AtExitManager::RegisterCallback(&DrainAtExit, g_instance);
  }
  return g_instance;
}

}  // namespace uauth
