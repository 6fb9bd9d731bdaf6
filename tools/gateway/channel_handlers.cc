// The channel's side of the protocol: key exchange, fast reconnect, virtual connections,
// and an echo call for tests and benchmarks.
#include <string>

#include "net/crypto.h"
#include "nexa/control_records.h"
#include "tools/gateway/client_session.h"
#include "tools/gateway/gateway_server.h"
#include "tools/gateway/handlers.h"
#include "velkor/codec/pack_types.h"

namespace gateway {
namespace {

// Both the session key and the reconnect token are this many random bytes.
constexpr size_t kSessionKeySize = 16;
// Result code 0 accepts; this code refuses.
constexpr int32_t kRefused = 1;

std::string ResultCode(int32_t code) {
  nexalib::ResultCodeRsp response;
  response.resultCode = code;
  std::string body;
  response.PackData(body);
  return body;
}

// Decrypts the client's key with the gateway's private key, makes a session key and sends it
// AES-encoded under the client's key, with a reconnect token and id the server remembers for
// FastReconnect. The key also goes back in the Reply, so ClientSession turns encryption on only
// after this answer has left in plain.
std::optional<Reply> ExchangeKey(ClientSession& session, const IncomingMessage& message) {
  GatewayServer& server = session.server();
  // A success code followed by three extra bytes, and no session key, so the connection stays
  // unencrypted.
  if (server.Faults().exchangeGarbage) return Reply{ResultCode(0) + std::string("\x01\x40\x00", 3)};

  nexalib::ExchangeKeyReq request;
  std::string clientKey;
  if (request.UnpackData(message.body) == codec::PACK_OK) {
    clientKey = server.privateKey().Decrypt(request.encryptedClientKey);
  }
  const std::string sessionKey = net::RandomBytes(kSessionKeySize);
  // An unreadable request or a failed decryption leaves clientKey empty: refused, nothing
  // remembered and no exchange counted.
  if (clientKey.empty() || sessionKey.empty()) return Reply{ResultCode(kRefused)};

  nexalib::ExchangeKeyRsp response;
  response.encryptedSessionKey = net::AesEncode(clientKey, sessionKey);
  response.reconnectToken = net::RandomBytes(kSessionKeySize);
  response.reconnectId = server.RememberSession(response.reconnectToken, sessionKey);
  // The server still remembers the real id; only the client is told 0.
  if (server.Faults().reconnectIdZero) response.reconnectId = 0;
  std::string body;
  response.PackData(body);
  ++server.stats().exchanges;
  return Reply{body, sessionKey};
}

std::optional<Reply> FastReconnect(ClientSession& session, const IncomingMessage& message) {
  GatewayServer& server = session.server();
  nexalib::FastReconnectReq request;
  std::optional<std::string> sessionKey;
  // With reconnectFails set the request is refused without being unpacked.
  if (!server.Faults().reconnectFails && request.UnpackData(message.body) == codec::PACK_OK) {
    sessionKey = server.SessionKeyFor(request.reconnectId, request.reconnectToken);
  }
  if (!sessionKey) {
    ++server.stats().reconnectsRefused;
    return Reply{ResultCode(kRefused)};
  }
  ++server.stats().reconnectsAccepted;
  // Returning the remembered key switches this new connection to encryption with the earlier
  // session's key.
  return Reply{ResultCode(0), sessionKey};
}

std::optional<Reply> StartVConn(ClientSession& session, const IncomingMessage& message) {
  nexalib::CreateVConnReq request;
  if (request.UnpackData(message.body) != codec::PACK_OK) return Reply{ResultCode(kRefused)};
  const int32_t code = session.server().Faults().vconnCode;
  // Only a zero vconnCode opens the virtual connection; any other code is sent back as the result
  // and leaves it closed.
  if (code == 0) session.SetVConnOpen(message.sessionId, true);
  return Reply{ResultCode(code)};
}

// The client's close, a notification: nothing is answered.
std::optional<Reply> StopVConn(ClientSession& session, const IncomingMessage& message) {
  session.SetVConnOpen(message.sessionId, false);
  return std::nullopt;
}

std::optional<Reply> Echo(ClientSession&, const IncomingMessage& message) {
  return Reply{message.body};
}

// Built during static initialisation, these tie each interface and method name to its handler for
// FindHandler.
const HandlerRegistration kExchangeKey("NexaCore", "exchangeKey", ExchangeKey);
const HandlerRegistration kReconnect("NexaCore", "reconnect", FastReconnect);
const HandlerRegistration kStartVConn("ScSession", "start", StartVConn);
const HandlerRegistration kStopVConn("ScSession", "stop", StopVConn);
const HandlerRegistration kEcho("Echo", "echo", Echo);

}  // namespace
}  // namespace gateway
