/*
 * Drives one client connection: Read loops async_read_some into buffer_, OnBytes captures the
 * bytes and feeds the FrameReader, and the reader calls OnMessage for each complete message.
 * OnMessage updates the stats, applies the fault settings, runs the registered handler and, for
 * requests only, hands the reply to Answer. All output goes through Queue, and Write sends
 * everything waiting in one async_write, starting again while more arrived. Each asynchronous
 * handler holds shared_from_this and stops once closed_ is set; a reply carrying a session key
 * turns encryption on for whatever is sent after it.
 */
#include "tools/gateway/client_session.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <iterator>
#include <utility>
#include <vector>

#include "nexa/frame_builder.h"
#include "nexa/frame_header.h"
#include "tools/gateway/gateway_server.h"
#include "velkor/codec/pack_stream.h"

namespace gateway {

namespace asio = boost::asio;

ClientSession::ClientSession(asio::ip::tcp::socket socket, GatewayServer& server)
    : socket_(std::move(socket)),
      server_(server),
      reader_([this](int32_t sessionId, const nexalib::RpcEnvelope& envelope,
                     std::string_view body) { OnMessage(sessionId, envelope, body); }) {
  socket_.set_option(asio::ip::tcp::no_delay(true));
  // Wherever it falls in a read: right after a frame when both left the client together.
  reader_.SetKeepaliveSink([this] { ++server_.stats().keepalives; });
  if (!server_.captureFolder().empty()) {
    // The files are numbered by stats().connections as it stands when this session is built.
    capture_ = std::make_unique<CaptureFiles>(server_.captureFolder(), server_.stats().connections);
  }
}

void ClientSession::Start() { Read(); }

void ClientSession::Close() {
  if (closed_) return;
  closed_ = true;
  reader_.Reset();  // also ends the delivery of the rest of the current read
  boost::system::error_code ignored;
  socket_.close(ignored);
  // The session may live on after Forget until the handlers holding shared_from_this return.
  server_.Forget(this);
}

void ClientSession::Read() {
  socket_.async_read_some(asio::buffer(buffer_),
                          [self = shared_from_this()](boost::system::error_code error, size_t size) {
                            // Close makes the pending read finish with an error; checking closed_
                            // first keeps that from closing again or reading on.
                            if (self->closed_) return;
                            if (error) {
                              self->Close();
                              return;
                            }
                            self->OnBytes(std::string_view(self->buffer_.data(), size));
                            // OnBytes may have closed the session (broken stream or
                            // closeAfterFrames), so reading continues only while it is open.
                            if (!self->closed_) self->Read();
                          });
}

void ClientSession::OnBytes(std::string_view bytes) {
  if (capture_) capture_->Received(bytes);
  if (reader_.Feed(bytes) == nexalib::FeedResult::kBrokenStream) Close();
}

void ClientSession::OnMessage(int32_t sessionId, const nexalib::RpcEnvelope& envelope,
                              std::string_view body) {
  if (closed_) return;
  GatewayStats& stats = server_.stats();
  ++stats.frames;
  const std::string call = CallName(envelope._interface, envelope._method);
  // An entry is created the first time a call is seen; lastBody keeps a copy of the latest body.
  CallStats& callStats = stats.calls[call];
  ++callStats.count;
  callStats.lastSeqId = envelope.seqId;
  callStats.lastSessionId = sessionId;
  callStats.lastBody = body;

  const FaultSettings& faults = server_.Faults();
  ++frames_;
  // frames_ counts this connection only. With closeAfterFrames 3 the third message is counted in
  // the stats and then closes the connection before its handler runs.
  if (faults.closeAfterFrames > 0 && frames_ >= faults.closeAfterFrames) {
    Close();
    return;
  }
  const Handler* handler = FindHandler(envelope._interface, envelope._method);
  // An unknown or silenced call is counted but gets no answer.
  if (handler == nullptr || faults.silent.contains(call)) return;

  IncomingMessage request{sessionId, envelope, std::string(body)};
  const std::optional<Reply> reply = (*handler)(*this, request);
  // The handler runs for notifications too, but only a request is answered; a reply to anything
  // else is dropped along with any session key it carries.
  if (reply && envelope.callType == nexalib::kCallRequest) Answer(request, *reply, faults);
}

void ClientSession::Answer(const IncomingMessage& request, const Reply& reply,
                           const FaultSettings& faults) {
  const std::string call = CallName(request.envelope._interface, request.envelope._method);
  // Copied now, so a delayed answer goes out under the settings in force when its request arrived,
  // even if the control file changes meanwhile.
  AnswerFaults how;
  how.corrupt = faults.corruptBefore.contains(call);
  how.oversize = faults.oversizeInstead.contains(call);
  how.mislabel = faults.mislabelled.contains(call);
  how.injectPlain = faults.injectPlain;
  how.propsFlood = faults.propsFlood;
  // The lambda copies the request and the reply because a delayed answer runs after this function
  // returned.
  const auto answer = [self = shared_from_this(), request, reply, how] {
    if (self->closed_) return;
    if (how.oversize) {
      // The oversized length replaces the answer entirely.
      self->SendOversizedLength();
      return;
    }
    if (how.corrupt) self->SendCorruptFrame(request.sessionId);
    self->SendReply(request, reply, how);
  };
  const int delayMs = faults.DelayFor(call);
  if (delayMs <= 0) {
    answer();
    return;
  }
  auto timer = std::make_shared<asio::steady_timer>(socket_.get_executor(),
                                                     std::chrono::milliseconds(delayMs));
  // The timer is captured by its own handler to stay alive; any wait error still sends the answer.
  timer->async_wait([timer, answer](boost::system::error_code) { answer(); });
}

void ClientSession::SendReply(const IncomingMessage& request, const Reply& reply,
                              const AnswerFaults& faults) {
  nexalib::RpcEnvelope envelope;
  envelope._interface = request.envelope._interface;
  envelope._method = faults.mislabel ? "mislabelled" : request.envelope._method;
  envelope.callType = nexalib::kCallResponse;
  envelope.seqId = request.envelope.seqId;
  // Keys "1000000000", "1000000001" and so on have the same length and rise in order, so each
  // emplace_hint at the end goes straight in.
  for (int i = 0; i < faults.propsFlood; ++i) {
    envelope.props.value.emplace_hint(envelope.props.value.end(), std::to_string(1000000000 + i), "v");
  }
  // The forged plain frame goes just before the real reply, and only once the session encrypts.
  if (faults.injectPlain && encrypt_) Send(request.sessionId, envelope, "forged", false);
  // A reply carrying a session key is sent while encrypt_ is still false, so the key-exchange
  // answer itself leaves in plain.
  Send(request.sessionId, envelope, reply.body, encrypt_);
  if (reply.sessionKey) {
    session_key_ = *reply.sessionKey;
    // The reader decrypts later frames with the new key.
    reader_.SetSessionKey(session_key_);
    // From here on a plaintext frame from the client can only be an injected one.
    reader_.SetPlainFrames(nexalib::PlainFrames::kNone);
    encrypt_ = true;
    if (capture_) capture_->SessionKey(session_key_);
  }
}

void ClientSession::SetVConnOpen(int32_t sessionId, bool open) {
  if (open) {
    open_vconns_.insert(sessionId);
  } else {
    open_vconns_.erase(sessionId);
  }
}

void ClientSession::Push(int32_t sessionId, std::string_view _interface,
                         std::string_view _method, std::string_view body, bool plain) {
  nexalib::RpcEnvelope envelope;
  envelope._interface = _interface;
  envelope._method = _method;
  envelope.callType = nexalib::kCallNotify;
  // plain wins over the session's state; before the key is settled every push goes unencrypted.
  Send(sessionId, envelope, body, encrypt_ && !plain);
}

void ClientSession::Send(int32_t sessionId, const nexalib::RpcEnvelope& envelope,
                         std::string_view body, bool encrypt) {
  // session_key_ is passed even when not encrypting; it is empty before the key is settled.
  Queue(nexalib::BuildFrame(sessionId, nexalib::PackMessage(envelope, body), encrypt,
                            session_key_));
}

void ClientSession::SendCorruptFrame(int32_t sessionId) {
  nexalib::RpcEnvelope envelope;
  envelope._interface = "Garbage";
  const std::string payload = nexalib::PackMessage(envelope, "");
  nexalib::FrameHeader header;
  header.sessionId = sessionId;
  header.sum16 = nexalib::Sum16(payload);
  std::string frame;
  header.PackData(frame, payload.size());
  // XOR with a non-zero byte always changes it, so the header check fails while the payload itself
  // is intact.
  frame.back() = static_cast<char>(frame.back() ^ 0x5A);  // the check byte
  frame += payload;
  Queue(std::move(frame));
}

void ClientSession::SendOversizedLength() {
  std::string bytes;
  codec::PackStream writer;
  writer.BindDestination(bytes);
  // A length one past the maximum, then sixteen filler bytes, so the reader meets a frame length
  // it must refuse.
  writer.PutVarint(nexalib::kMaxFrameLength + 1);
  bytes.append(16, '\x01');
  Queue(std::move(bytes));
}

void ClientSession::Queue(std::string bytes) {
  // Output after Close is dropped, and empty strings never reach the socket.
  if (closed_ || bytes.empty()) return;
  if (capture_) capture_->Sent(bytes);
  outbox_.push_back(std::move(bytes));
  if (!writing_) Write();
}

void ClientSession::Write() {
  // One write for everything queued: answers to a burst of requests leave together.
  writing_ = true;
  // Moved into sending_ so the buffers point at strings that stay put until the write ends; Queue
  // meanwhile adds only to outbox_.
  sending_.assign(std::make_move_iterator(outbox_.begin()), std::make_move_iterator(outbox_.end()));
  outbox_.clear();
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(sending_.size());
  for (const std::string& frame : sending_) buffers.push_back(asio::buffer(frame));
  asio::async_write(socket_, buffers,
                    [self = shared_from_this()](boost::system::error_code error, size_t) {
                      // Cleared before the closed_ check, so a session closed during the write
                      // still frees the sent frames.
                      self->writing_ = false;
                      self->sending_.clear();
                      if (self->closed_) return;
                      if (error) {
                        self->Close();
                        return;
                      }
                      // Frames queued while the write ran go out as the next batch.
                      if (!self->outbox_.empty()) self->Write();
                    });
}

}  // namespace gateway
