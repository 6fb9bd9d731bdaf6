/*
 * Wraps each real connection the channel creates so a test can interfere with it through a shared
 * ConnectionControls. The factory calls net::CreateNetConnect, wraps the result in a
 * ControlledConnection and records the inner connection and its callback in the controls. The
 * wrapper consults the controls on every Connect and Send and forwards the rest. Its destructor
 * clears those pointers, so later Release or Report calls do nothing. The controls must already be
 * owned by a std::shared_ptr before Factory is called, since it uses shared_from_this.
 */
#include "velkor/tests/channel/support/controlled_connection.h"

namespace channel_test {

class ControlledConnection final : public net::INetConnect {
 public:
  ControlledConnection(std::unique_ptr<net::INetConnect> inner,
                       std::shared_ptr<ConnectionControls> controls)
      : inner_(std::move(inner)), controls_(std::move(controls)) {}
  ~ControlledConnection() override {
    std::lock_guard lock(controls_->mutex_);
    controls_->inner_ = nullptr;
    controls_->callback_ = nullptr;
  }

  net::ResCode Connect(const char* host, int port) override {
    // holdConnects is atomic and read without the lock. A held connect returns RES_PENDING, so the
    // channel waits as if the connect were still in progress.
    if (controls_->holdConnects) {
      std::lock_guard lock(controls_->mutex_);
      controls_->held_.emplace_back(host, port);
      return net::RES_PENDING;
    }
    return inner_->Connect(host, port);
  }

  int Send(const char* data, int length) override {
    // A keepalive is a single zero byte.
    const bool keepalive = length == 1 && data[0] == '\0';
    {
      std::lock_guard lock(controls_->mutex_);
      // stateOf runs with mutex_ held, so it must not call back into these controls.
      const int32_t state = controls_->stateOf ? controls_->stateOf() : 0;
      controls_->sent_.push_back({state, static_cast<size_t>(length), keepalive});
    }
    // The send is recorded before it is failed, so failed keepalives still appear in Sent().
    if (keepalive && controls_->failKeepalives) return net::RES_NOT_CONNECTED;
    return inner_->Send(data, length);
  }

  void Close() override { inner_->Close(); }
  bool IsConnected() override { return inner_->IsConnected(); }

 private:
  std::unique_ptr<net::INetConnect> inner_;
  std::shared_ptr<ConnectionControls> controls_;
};

nexalib::ConnectionFactory ConnectionControls::Factory() {
  // The lambda holds a shared_ptr to the controls, keeping them alive as long as the channel keeps
  // the factory.
  return [controls = shared_from_this()](net::INetConnect** out, net::INetConnectCallback* callback,
                                         boost::asio::io_context& loop) {
    net::INetConnect* inner = nullptr;
    if (!net::CreateNetConnect(&inner, callback, loop)) return false;
    auto connection =
        std::make_unique<ControlledConnection>(std::unique_ptr<net::INetConnect>(inner), controls);
    std::lock_guard lock(controls->mutex_);
    // Each new connection overwrites these, so the controls act on the most recently created
    // connection.
    controls->inner_ = inner;
    controls->callback_ = callback;
    *out = connection.release();
    return true;
  };
}

void ConnectionControls::ReleaseConnects() {
  // Cleared before taking the lock, so connects arriving from now on go straight through. The held
  // ones are replayed in order on the current inner connection and discarded if there is none.
  holdConnects = false;
  std::lock_guard lock(mutex_);
  for (const auto& [host, port] : held_) {
    if (inner_ != nullptr) (void)inner_->Connect(host.c_str(), port);
  }
  held_.clear();
}

int ConnectionControls::HeldConnects() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(held_.size());
}

void ConnectionControls::ReportClose() {
  std::lock_guard lock(mutex_);
  // OnClose runs synchronously on the caller's thread with mutex_ held, not on the connection's
  // loop.
  if (callback_ != nullptr) callback_->OnClose();
}

void ConnectionControls::ReportError(net::ResCode result) {
  std::lock_guard lock(mutex_);
  if (callback_ != nullptr) callback_->OnError(result);
}

std::vector<SentBytes> ConnectionControls::Sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace channel_test
