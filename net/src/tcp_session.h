#pragma once

#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/src/callback_gate.h"
#include "net/src/dialer.h"
#include "net/src/proxy_settings.h"

namespace net::detail {

// One connection attempt and the life of the stream it opens. Everything but the public
// entry points runs on the thread of its loop (the network thread, or the loop of the
// thread that owns the connection); called from another thread, the entry points only post
// there, and called on it they act at once.
class CTcpSession : public std::enable_shared_from_this<CTcpSession> {
 public:
  CTcpSession(boost::asio::io_context& context, std::shared_ptr<CCallbackGate> gate,
              std::chrono::milliseconds connectLimit);
  // A session that a stopped loop drops while draining stops counting as draining.
  ~CTcpSession();
  CTcpSession(const CTcpSession&) = delete;
  CTcpSession& operator=(const CTcpSession&) = delete;

  void Start(std::string host, std::uint16_t port, ProxySettings proxy);
  // Sends made on the loop's thread are written before returning, unless sends from other
  // threads are still on their way to the loop: those keep their place in front.
  void Send(std::string data);
  // Ends the session without callbacks (the gate has already retired it). Bytes already
  // handed to Send still leave before the socket closes, within kDrainLimit. With the
  // gate's lock held.
  void Shutdown();
  bool IsConnected() const { return connected_.load(std::memory_order_acquire); }

 private:
  // kDraining: shut down, but the socket stays open until the sends before it are written.
  enum class Phase { kConnecting, kConnected, kDraining, kFinished };
  static constexpr std::chrono::seconds kDrainLimit{2};

  // Runs on the network thread.
  void Dial(std::string host, std::uint16_t port, const ProxySettings& proxy);
  void OnDialed(ResCode result, std::string early);
  void OnTimeLimit(const boost::system::error_code& error);
  void ReadMore();
  void OnRead(const boost::system::error_code& error, std::size_t size);
  void Offer(const char* data, std::size_t size);
  void Enqueue(std::string data);
  void WriteQueued();
  void OnWritten(const boost::system::error_code& error);
  void Drain();
  void Fail(ResCode result, bool orderlyClose);
  void Stop();
  bool StillCurrent();
  bool OnLoopThread() const;

  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer connectTimer_;  // the connect limit, later the drain limit
  std::shared_ptr<CCallbackGate> gate_;
  std::chrono::milliseconds connectLimit_;
  std::shared_ptr<CDialer> dialer_;
  Phase phase_ = Phase::kConnecting;
  std::atomic<bool> connected_{false};
  // The thread running the loop, known once the first task ran there.
  std::atomic<std::thread::id> loopThread_{};
  // Sends from other threads posted to the loop and not yet queued there.
  std::atomic<int> postedSends_{0};
  std::array<char, 64 * 1024> readBuffer_;
  std::string untaken_;              // received bytes the callback has not taken yet
  std::deque<std::string> queued_;   // waiting for the write in flight
  std::vector<std::string> writing_; // the write in flight
};

}  // namespace net::detail
