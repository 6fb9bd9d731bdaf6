#pragma once

// One client connection of the gateway: reads frames, counts what arrives, applies the
// fault settings, runs the handler of each call and writes the answers and pushes.
// Everything runs on the gateway's one I/O thread.

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nexa/frame_reader.h"
#include "tools/gateway/capture_files.h"
#include "tools/gateway/handlers.h"

namespace gateway {

class GatewayServer;
struct FaultSettings;

class ClientSession : public std::enable_shared_from_this<ClientSession> {
 public:
  ClientSession(boost::asio::ip::tcp::socket socket, GatewayServer& server);
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  void Start();
  // Closes at once; queued output is dropped.
  void Close();

  GatewayServer& server() { return server_; }
  // True once a key exchange or a fast reconnect settled the session key.
  bool established() const { return encrypt_; }

  // Virtual connections opened by "ScSession"/"start" and not stopped since; a
  // server answers logon calls only on those.
  void SetVConnOpen(int32_t sessionId, bool open);
  bool VConnOpen(int32_t sessionId) const { return open_vconns_.contains(sessionId); }

  // A message from the server that is not a response (callType 2).
  // `plain` sends it unencrypted whatever the session, as an attacker on the path would.
  void Push(int32_t sessionId, std::string_view _interface, std::string_view _method,
            std::string_view body, bool plain = false);

 private:
  void Read();
  void OnBytes(std::string_view bytes);
  void OnMessage(int32_t sessionId, const nexalib::RpcEnvelope& envelope, std::string_view body);
  // How an answer goes out, from the faults in force when its request arrived.
  struct AnswerFaults {
    bool corrupt = false;
    bool oversize = false;
    bool mislabel = false;
    bool injectPlain = false;
    int propsFlood = 0;
  };
  void Answer(const IncomingMessage& request, const Reply& reply, const FaultSettings& faults);
  void SendReply(const IncomingMessage& request, const Reply& reply, const AnswerFaults& faults);
  void Send(int32_t sessionId, const nexalib::RpcEnvelope& envelope, std::string_view body,
            bool encrypt);
  void SendCorruptFrame(int32_t sessionId);
  void SendOversizedLength();
  void Queue(std::string bytes);
  void Write();

  boost::asio::ip::tcp::socket socket_;
  GatewayServer& server_;
  nexalib::FrameReader reader_;
  std::array<char, 64 * 1024> buffer_;
  std::deque<std::string> outbox_;  // waiting for the write in flight
  std::vector<std::string> sending_;  // the write in flight: all that waited when it began
  bool writing_ = false;
  bool closed_ = false;
  bool encrypt_ = false;
  std::string session_key_;
  std::unique_ptr<CaptureFiles> capture_;  // null unless the gateway captures
  int frames_ = 0;
  std::set<int32_t> open_vconns_;
};

}  // namespace gateway
