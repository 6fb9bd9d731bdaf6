#include "net/net_connect.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "net/src/callback_gate.h"
#include "net/src/connect_options.h"
#include "net/src/network_thread.h"
#include "net/src/tcp_session.h"

namespace net {
namespace detail {
namespace {

class CNetConnect final : public INetConnect {
 public:
  CNetConnect(INetConnectCallback* callback, std::chrono::milliseconds connectLimit,
              boost::asio::io_context& context)
      : gate_(std::make_shared<CCallbackGate>(callback)),
        connectLimit_(connectLimit),
        context_(context) {}
  ~CNetConnect() override { Close(); }
  CNetConnect(const CNetConnect&) = delete;
  CNetConnect& operator=(const CNetConnect&) = delete;

  ResCode Connect(const char* host, int port) override {
    if (host == nullptr || *host == '\0' || port <= 0 || port > 65535) return RES_BAD_ARGUMENT;
    auto session = std::make_shared<CTcpSession>(context_, gate_, connectLimit_);
    {
      std::lock_guard lock(gate_->Lock());
      RetireSession();
      session_ = session;
      gate_->SetCurrent(session.get());
    }
    session->Start(host, static_cast<std::uint16_t>(port), CurrentProxy());
    return RES_PENDING;
  }

  int Send(const char* data, int length) override {
    if (data == nullptr || length <= 0) return RES_BAD_ARGUMENT;
    std::shared_ptr<CTcpSession> session;
    {
      std::lock_guard lock(gate_->Lock());
      if (!session_ || !session_->IsConnected()) return RES_NOT_CONNECTED;
      session = session_;
    }
    // Handed on without the lock: a post wakes the loop's thread, whose callbacks take it.
    // Bytes for a session retired meanwhile are dropped there, as if sent before the retiring.
    session->Send(std::string(data, static_cast<std::size_t>(length)));
    return 0;
  }

  void Close() override {
    std::lock_guard lock(gate_->Lock());
    RetireSession();
  }

  bool IsConnected() override {
    std::lock_guard lock(gate_->Lock());
    return session_ && session_->IsConnected();
  }

 private:
  // With the gate lock held, which also means no callback of the session is running.
  void RetireSession() {
    if (!session_) return;
    gate_->SetCurrent(nullptr);
    session_->Shutdown();
    session_.reset();
  }

  std::shared_ptr<CCallbackGate> gate_;
  const std::chrono::milliseconds connectLimit_;
  boost::asio::io_context& context_;      // runs every session of this connection
  std::shared_ptr<CTcpSession> session_;  // Guarded by gate_->Lock()
};

}  // namespace

bool CreateNetConnect(INetConnect** out, INetConnectCallback* callback,
                      std::chrono::milliseconds connectLimit, boost::asio::io_context& context) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (callback == nullptr) return false;
  *out = new CNetConnect(callback, connectLimit, context);
  return true;
}

}  // namespace detail

bool CreateNetConnect(INetConnect** out, INetConnectCallback* callback) {
  return detail::CreateNetConnect(out, callback, detail::kConnectTimeLimit,
                                  detail::NetworkContext());
}

bool CreateNetConnect(INetConnect** out, INetConnectCallback* callback,
                      boost::asio::io_context& loop) {
  return detail::CreateNetConnect(out, callback, detail::kConnectTimeLimit, loop);
}

void WaitForNetworkThread(int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // First every close posted so far starts its drain, then the drains end.
  auto reached = std::make_shared<std::promise<void>>();
  std::future<void> done = reached->get_future();
  boost::asio::post(detail::NetworkContext(), [reached] { reached->set_value(); });
  if (done.wait_until(deadline) != std::future_status::ready) return;
  detail::WaitForDrains(std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now()));
}

}  // namespace net
