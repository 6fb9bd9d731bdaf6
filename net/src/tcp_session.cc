/*
 * Drives one TCP connection on its asio loop. Start posts Dial there, which arms the connect limit
 * on connectTimer_ and lets CDialer open the stream. OnDialed then reports OnConnect, offers any
 * early bytes and starts reading. Reads flow OnRead, Offer, then the callback's OnRecv, and bytes
 * it does not take wait in untaken_ to be offered first next time. Sends flow Send, Enqueue,
 * WriteQueued, with one gathered write in flight and later sends queued behind it. Fail picks the
 * final callback and Stop tears down; Shutdown goes through Drain instead, and each pending
 * handler holds the session alive through shared_from_this and checks phase_ first.
 */
#include "net/src/tcp_session.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <climits>

#include "net/src/network_thread.h"

namespace net::detail {

namespace asio = boost::asio;

CTcpSession::CTcpSession(asio::io_context& context, std::shared_ptr<CCallbackGate> gate,
                         std::chrono::milliseconds connectLimit)
    : socket_(context), connectTimer_(context), gate_(std::move(gate)), connectLimit_(connectLimit) {}

CTcpSession::~CTcpSession() {
  // A loop destroyed while the drain is still pending never runs the handler that would end it, so
  // the draining count begun in Drain is released here instead.
  if (phase_ == Phase::kDraining) EndDrain();
}

bool CTcpSession::OnLoopThread() const {
  // loopThread_ stays empty until Dial has run, so before that every caller counts as off the loop
  // and posts.
  return loopThread_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void CTcpSession::Start(std::string host, std::uint16_t port, ProxySettings proxy) {
  // Dial runs as a loop task, and the captured shared pointer keeps the session alive until then,
  // so the session must already be owned by a shared_ptr.
  asio::post(socket_.get_executor(),
             [self = shared_from_this(), host = std::move(host), port, proxy = std::move(proxy)]() mutable {
               self->Dial(std::move(host), port, proxy);
             });
}

void CTcpSession::Send(std::string data) {
  // The direct path is taken only while postedSends_ is zero, which keeps order: with "1" and "2"
  // posted from another thread (count 2), a loop-thread Send("3") posts too and lands behind them.
  if (OnLoopThread() && postedSends_.load(std::memory_order_acquire) == 0) {
    Enqueue(std::move(data));
    return;
  }
  // The send is counted before posting, so a loop-thread Send that runs meanwhile already sees it.
  postedSends_.fetch_add(1, std::memory_order_acq_rel);
  asio::post(socket_.get_executor(), [self = shared_from_this(), data = std::move(data)]() mutable {
    self->postedSends_.fetch_sub(1, std::memory_order_acq_rel);
    self->Enqueue(std::move(data));
  });
}

void CTcpSession::Shutdown() {
  // The flag is cleared at once, so IsConnected answers false even before the loop runs Drain.
  connected_.store(false, std::memory_order_release);
  // On the loop's thread, outside a callback (whose caller still uses the session's
  // buffers), the socket is let go now or its draining is under way and counted: what the
  // loop runs later may be its last tasks.
  if (OnLoopThread() && !gate_->InCall()) {
    Drain();
    return;
  }
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Drain(); });
}

void CTcpSession::Drain() {
  // A peer must see the last frames sent before the close (a virtual connection's stop
  // right before the channel stops), so what was queued is written first.
  if (phase_ != Phase::kConnected || (writing_.empty() && queued_.empty())) {
    Stop();
    return;
  }
  phase_ = Phase::kDraining;
  BeginDrain();
  // The timer is no longer needed for the connect limit, so it now bounds the drain; a wait
  // cancelled by Stop leaves the session alone.
  connectTimer_.expires_after(kDrainLimit);
  connectTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    if (!error) self->Stop();
  });
  // With a write already in flight, OnWritten picks up the queue and stops the session once it is
  // empty.
  if (writing_.empty()) WriteQueued();
}

void CTcpSession::Dial(std::string host, std::uint16_t port, const ProxySettings& proxy) {
  loopThread_.store(std::this_thread::get_id(), std::memory_order_release);
  if (phase_ != Phase::kConnecting) return;  // shut down before the dial began
  connectTimer_.expires_after(connectLimit_);
  // OnDialed cancels this wait on success and Stop cancels it on teardown; either way the handler
  // sees an error and returns.
  connectTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    self->OnTimeLimit(error);
  });
  dialer_ = CDialer::Start(socket_, proxy, std::move(host), port, HttpProxyRole::kTunnel,
                           [self = shared_from_this()](ResCode result, std::string early) {
                             self->OnDialed(result, std::move(early));
                           });
}

void CTcpSession::OnTimeLimit(const boost::system::error_code& error) {
  if (error || phase_ != Phase::kConnecting) return;
  Fail(RES_TIMEOUT, false);
}

void CTcpSession::OnDialed(ResCode result, std::string early) {
  // The dialer's work is over whatever the result, so it is released before the phase check.
  dialer_.reset();
  if (phase_ != Phase::kConnecting) return;
  if (result != RES_OK) {
    Fail(result, false);
    return;
  }
  connectTimer_.cancel();
  phase_ = Phase::kConnected;
  connected_.store(true, std::memory_order_release);
  // The callback may close the connection from OnConnect; StillCurrent then keeps the session from
  // going on to offer or read.
  if (!gate_->Deliver(this, [](INetConnectCallback& callback) { callback.OnConnect(RES_OK); }) ||
      !StillCurrent()) {
    return;
  }
  // Bytes handed back by the dialer go to the callback before any socket read, keeping stream
  // order.
  if (!early.empty()) {
    Offer(early.data(), early.size());
    if (!StillCurrent()) return;
  }
  ReadMore();
}

bool CTcpSession::StillCurrent() {
  // Read under the gate's lock, so the answer agrees with a Shutdown that retires the session
  // while holding that lock.
  std::lock_guard lock(gate_->Lock());
  return phase_ == Phase::kConnected && gate_->IsCurrent(this);
}

void CTcpSession::ReadMore() {
  // One read is outstanding at a time, into the fixed 64 KiB readBuffer_; OnRead starts the next.
  socket_.async_read_some(asio::buffer(readBuffer_),
                          [self = shared_from_this()](const boost::system::error_code& error,
                                                      std::size_t size) { self->OnRead(error, size); });
}

void CTcpSession::OnRead(const boost::system::error_code& error, std::size_t size) {
  if (phase_ != Phase::kConnected) return;
  // Bytes that arrive together with an error or end of stream are offered before the close or
  // error is reported.
  if (size > 0) {
    Offer(readBuffer_.data(), size);
    if (!StillCurrent()) return;
  }
  if (error == asio::error::eof) {
    // End of stream is an orderly close, so Fail reports OnClose rather than OnError.
    Fail(RES_OK, true);
  } else if (error) {
    Fail(ResCodeFor(error), false);
  } else {
    ReadMore();
  }
}

void CTcpSession::Offer(const char* data, std::size_t size) {
  // Fresh bytes go to the callback straight from the read buffer unless older untaken
  // bytes must come first.
  bool backlog = !untaken_.empty();
  if (backlog) {
    untaken_.append(data, size);
    data = untaken_.data();
    size = untaken_.size();
  }
  // OnRecv takes an int length, so more than INT_MAX bytes are offered in part and the rest stays
  // untaken.
  int offered = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
  int taken = 0;
  gate_->Deliver(this, [&](INetConnectCallback& callback) { taken = callback.OnRecv(data, offered); });
  // A negative or oversized return is clamped. Example: 8 fresh bytes with 3 taken leaves the last
  // 5 in untaken_; a next read of 2 bytes appends them and offers all 7.
  auto consumed = static_cast<std::size_t>(std::clamp(taken, 0, offered));
  if (backlog) {
    untaken_.erase(0, consumed);
  } else {
    untaken_.assign(data + consumed, size - consumed);
  }
}

void CTcpSession::Enqueue(std::string data) {
  // Sends that reach a draining, failed or shut-down session are dropped here.
  if (phase_ != Phase::kConnected) return;
  queued_.push_back(std::move(data));
  // A non-empty writing_ means a write is in flight; its completion sends what queued meanwhile.
  if (writing_.empty()) WriteQueued();
}

void CTcpSession::WriteQueued() {
  // Everything queued goes out in one gathered write, in queue order.
  writing_.assign(std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()));
  queued_.clear();
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(writing_.size());
  for (const std::string& piece : writing_) buffers.push_back(asio::buffer(piece));
  // The buffers point into writing_'s strings, which stay untouched until OnWritten clears them;
  // the handler's shared pointer keeps them alive.
  asio::async_write(socket_, buffers,
                    [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                      self->OnWritten(error);
                    });
}

void CTcpSession::OnWritten(const boost::system::error_code& error) {
  writing_.clear();
  if (phase_ == Phase::kDraining) {
    // While draining, an error or an emptied queue ends the session; otherwise the next batch goes
    // out.
    if (error || queued_.empty()) {
      Stop();
    } else {
      WriteQueued();
    }
    return;
  }
  if (phase_ != Phase::kConnected) return;
  if (error) {
    Fail(ResCodeFor(error), false);
    return;
  }
  if (!queued_.empty()) {
    WriteQueued();
    return;
  }
  // OnSend comes only once everything sent so far is written, not after each batch.
  gate_->Deliver(this, [](INetConnectCallback& callback) { callback.OnSend(); });
}

void CTcpSession::Fail(ResCode result, bool orderlyClose) {
  // The phase is read before Stop sets kFinished, because it decides which callback reports the
  // end.
  Phase phase = phase_;
  if (phase == Phase::kFinished) return;
  Stop();
  if (phase == Phase::kConnecting) {
    gate_->Deliver(this, [result](INetConnectCallback& callback) { callback.OnConnect(result); });
  } else if (orderlyClose) {
    gate_->Deliver(this, [](INetConnectCallback& callback) { callback.OnClose(); });
  } else {
    gate_->Deliver(this, [result](INetConnectCallback& callback) { callback.OnError(result); });
  }
}

void CTcpSession::Stop() {
  // Repeat calls do nothing, so every path can end in Stop.
  if (phase_ == Phase::kFinished) return;
  if (phase_ == Phase::kDraining) EndDrain();
  phase_ = Phase::kFinished;
  connected_.store(false, std::memory_order_release);
  connectTimer_.cancel();
  if (dialer_) dialer_->Cancel();
  boost::system::error_code ignored;
  // Closing aborts any pending read and write; their handlers find phase_ at kFinished and return.
  socket_.close(ignored);
  // writing_ is left alone, because the aborted write still refers to it until OnWritten clears
  // it.
  queued_.clear();
  untaken_.clear();
}

}  // namespace net::detail
