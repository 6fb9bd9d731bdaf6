#pragma once

// A real connection that a test can take hold of: connects held back, keepalives that fail
// to send, a close or an error reported as the connection's loop would, and a record of what
// was sent in which channel state.
//
//   auto controls = std::make_shared<ConnectionControls>();
//   settings.createConnection = controls->Factory();
//   controls->holdConnects = true;   // the channel stays in CH_CONNECTING
//   controls->ReleaseConnects();

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nexa/channel_settings.h"

namespace channel_test {

struct SentBytes {
  int32_t state = 0;  // the channel's state when they were sent
  size_t length = 0;
  bool keepalive = false;
};

class ConnectionControls : public std::enable_shared_from_this<ConnectionControls> {
 public:
  // Connections made through it report to these controls; `stateOf` names the state that
  // sends are recorded with.
  nexalib::ConnectionFactory Factory();
  std::function<int32_t()> stateOf;

  std::atomic<bool> holdConnects{false};
  std::atomic<bool> failKeepalives{false};

  // Starts the connects held back so far.
  void ReleaseConnects();
  int HeldConnects() const;
  // As the connection's loop would report them.
  void ReportClose();
  void ReportError(net::ResCode result);
  std::vector<SentBytes> Sent() const;

 private:
  friend class ControlledConnection;

  mutable std::mutex mutex_;
  net::INetConnect* inner_ = nullptr;              // Guarded by mutex_
  net::INetConnectCallback* callback_ = nullptr;   // Guarded by mutex_
  std::vector<std::pair<std::string, int>> held_;  // Guarded by mutex_
  std::vector<SentBytes> sent_;                    // Guarded by mutex_
};

}  // namespace channel_test
