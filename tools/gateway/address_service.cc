/*
 * Serves the gateway's loopback HTTP side: each accepted connection gets an HttpExchange that
 * reads one request, answers it, shuts the socket down and ends. Respond splits the target into
 * path and query and picks the answer by path, going through the GatewayServer for fault settings,
 * stats, pushes and dropped connections. Write then sends it, at once or after a timer. Each
 * asynchronous handler captures shared_from_this, so the exchange lives until its last handler
 * returns. Every exchange refers to the one quit callback held by AddressService.
 */
#include "tools/gateway/address_service.h"

#include <boost/beast/core.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "nexa/control_records.h"
#include "tools/gateway/gateway_server.h"
#include "tools/gateway/hex.h"
#include "tools/gateway/loopback_acceptor.h"
#include "velkor/codec/pack_types.h"

namespace gateway {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

using Query = std::map<std::string, std::string, std::less<>>;

// "a=1&b=2" into its pairs; the control texts need no percent-decoding.
Query ParseQuery(std::string_view text) {
  // Pairs without '=' are skipped, and a repeated key keeps its first value because emplace does
  // not overwrite: "a=1&b&a=2" gives only a="1".
  Query query;
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      query.emplace(pair.substr(0, equals), pair.substr(equals + 1));
    }
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
  return query;
}

// A missing key or text that is not a number gives 0; from_chars stops at the first non-digit, so
// "12x" gives 12, and on overflow it leaves value at 0.
int Number(const Query& query, std::string_view key) {
  int value = 0;
  const auto found = query.find(key);
  if (found != query.end()) {
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
  }
  return value;
}

std::string Text(const Query& query, std::string_view key) {
  const auto found = query.find(key);
  return found == query.end() ? std::string() : found->second;
}

template <typename Record>
std::string Packed(const Record& record) {
  std::string body;
  record.PackData(body);
  return body;
}

// "self" in the allot list becomes this gateway's address; the list comes `repeat` times.
std::string AllotList(std::string_view configured, int gatewayPort, int repeat) {
  // Example: configured "self,x", port 9000 and repeat 2 give S,x,S,x where S is the loopback
  // address with port 9000; a repeat of 0 or 1 gives the list once.
  const std::string self = "127.0.0.1:" + std::to_string(gatewayPort);
  std::string once;
  while (true) {
    const size_t comma = configured.find(',');
    const std::string_view token = configured.substr(0, comma);
    once += token == "self" ? std::string_view(self) : token;
    if (comma == std::string_view::npos) break;
    once += ',';
    configured.remove_prefix(comma + 1);
  }
  std::string list = once;
  for (int i = 1; i < repeat; ++i) list += "," + once;
  return list;
}

class HttpExchange : public std::enable_shared_from_this<HttpExchange> {
 public:
  HttpExchange(asio::ip::tcp::socket socket, GatewayServer& gateway, std::function<void()>& quit)
      : stream_(std::move(socket)), gateway_(gateway), quit_(quit) {}

  // On a read error nothing is answered; the last reference goes with the handler and the stream
  // is closed when it is destroyed.
  void Run() {
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code error, size_t) {
                       if (!error) self->Respond();
                     });
  }

 private:
  void Respond() {
    const std::string_view target(request_.target().data(), request_.target().size());
    const size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const Query query =
        ParseQuery(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));

    bool quit = false;
    int delayMs = 0;
    response_.version(request_.version());
    // One request per connection: the socket is shut down after the answer.
    response_.keep_alive(false);
    response_.result(http::status::ok);
    if (path == "/imlogingw/tcp60login") {
      ++gateway_.stats().allotRequests;
      const FaultSettings& faults = gateway_.Faults();
      // The configured number is cast straight to a status, so any value is sent as the status
      // code.
      response_.result(static_cast<http::status>(faults.allotStatus));
      response_.body() = AllotList(faults.allot, gateway_.port(), faults.allotRepeat);
      delayMs = faults.allotDelayMs;
      // Marks the exchange so that allotAnswers counts only when the answer is written, after any
      // delay.
      allot_ = true;
    } else if (path == "/stats") {
      response_.body() = gateway_.stats().ToJson();
    } else if (path == "/push") {
      response_.body() = std::to_string(Push(query));
    } else if (path == "/drop") {
      gateway_.DropAll();
    } else if (path == "/quit") {
      quit = true;
    } else {
      response_.result(http::status::not_found);
    }
    // Sets Content-Length from the body now, so a delayed answer is already complete.
    response_.prepare_payload();
    if (delayMs <= 0) {
      Write(quit);
      return;
    }
    // The timer is shared and captured by its own handler so it outlives Respond.
    auto timer = std::make_shared<asio::steady_timer>(stream_.get_executor(),
                                                       std::chrono::milliseconds(delayMs));
    // Any timer outcome, cancellation included, still writes the answer.
    timer->async_wait([self = shared_from_this(), timer, quit](beast::error_code) { self->Write(quit); });
  }

  void Write(bool quit) {
    // Write error or not, the socket is shut down and quit runs only after the write finished, so
    // a /quit caller receives its answer before the gateway ends.
    if (allot_) ++gateway_.stats().allotAnswers;
    http::async_write(stream_, response_,
                      [self = shared_from_this(), quit](beast::error_code, size_t) {
                        beast::error_code ignored;
                        self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                        if (quit) self->quit_();
                      });
  }

  // Returns what PushToEstablished reports; an unknown kind, or a notify body that is not valid
  // hex, answers 0. A missing "session" or "code" reads as 0.
  int Push(const Query& query) {
    const std::string kind = Text(query, "kind");
    const int32_t session = Number(query, "session");
    if (kind == "stop") {
      nexalib::DestroyVConnReq push;
      push.sessionId = Number(query, "code");
      // "garbage" set to any non-zero number replaces the packed record with a fixed three-byte
      // body.
      const std::string body = Number(query, "garbage") ? std::string("\x01\x40\x00", 3) : Packed(push);
      return gateway_.PushToEstablished(session, "ScSession", "stop", body);
    }
    if (kind == "renew") {
      nexalib::RenewLoginSessionPush push;
      push.loginSession = "renewed";
      return gateway_.PushToEstablished(session, "SC", "renewLoginSession", Packed(push));
    }
    if (kind == "notify") {
      const std::optional<std::string> body = FromHex(Text(query, "body"));
      if (!body) return 0;
      return gateway_.PushToEstablished(session, Text(query, "interface"), Text(query, "method"),
                                        *body, Number(query, "plain") == 1);
    }
    return 0;
  }

  beast::tcp_stream stream_;
  GatewayServer& gateway_;
  // A reference to AddressService's own callback, which must outlive every exchange.
  std::function<void()>& quit_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
  bool allot_ = false;  // the answer is the address service's
};

}  // namespace

AddressService::AddressService(asio::io_context& io, GatewayServer& gateway,
                               std::function<void()> quit)
    : gateway_(gateway), quit_(std::move(quit)), acceptor_(io) {}

bool AddressService::Listen(int port, std::string& error) {
  // this: accept handlers run inside io.run(), which returns before the service goes.
  return ServeOnLoopback(acceptor_, port, "address service", error,
                         [this](asio::ip::tcp::socket socket) {
                           std::make_shared<HttpExchange>(std::move(socket), gateway_, quit_)->Run();
                         });
}

int AddressService::port() const { return acceptor_.local_endpoint().port(); }

}  // namespace gateway
