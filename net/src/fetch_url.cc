/*
 * Performs one HTTP GET, either blocking on a private io_context or asynchronously on the network
 * thread. CFetch arms a deadline and dials with the HTTP proxy in the forward role. It then writes
 * the request and reads the header and the body in separate steps. A deadline expiry or a cancel
 * calls Abort, which records a reason and closes the socket so that the pending I/O fails. Finish
 * reports a positive HTTP status with the body, or a negated ResCode.
 */
#include "net/fetch_url.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>

#include "net/src/dialer.h"
#include "net/src/http_connect.h"
#include "net/src/http_url.h"
#include "net/src/network_thread.h"
#include "net/src/pending_operation_impl.h"
#include "net/src/proxy_settings.h"
#include "net/src/utf8.h"

namespace net {
namespace detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

// One GET on the loop of `context`, bounded by one deadline; `finished` runs there once
// with the status and, for a status above 0, the body.
class CFetch : public std::enable_shared_from_this<CFetch> {
 public:
  CFetch(asio::io_context& context, HttpUrl url, ProxySettings proxy, FetchDone finished)
      : socket_(context), deadline_(context), url_(std::move(url)), proxy_(std::move(proxy)),
        finished_(std::move(finished)) {
    // A body larger than kFetchBodyLimit makes the read fail instead of growing the buffer.
    parser_.body_limit(kFetchBodyLimit);
  }

  // Both handlers capture shared_from_this, so the object must already be owned by a shared_ptr.
  // It then stays alive until both handlers have run.
  void Start(std::chrono::milliseconds limit) {
    deadline_.expires_after(limit);
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
      // A wait cancelled by Finish arrives with an error and does nothing; only a real expiry
      // aborts the fetch.
      if (!error) self->Abort(RES_TIMEOUT);
    });
    dialer_ = CDialer::Start(socket_, proxy_, url_.host, url_.port, HttpProxyRole::kForward,
                             [self = shared_from_this()](ResCode result, std::string early) {
                               self->OnDialed(result, std::move(early));
                             });
  }

  // Closing the socket makes any pending connect, write or read complete with an error. The dialer
  // is cancelled as well, because a pending resolution does not use the socket.
  void Abort(ResCode reason) {
    aborted_ = reason;
    if (dialer_) dialer_->Cancel();
    boost::system::error_code ignored;
    socket_.close(ignored);
  }

 private:
  void OnDialed(ResCode result, std::string early) {
    dialer_.reset();
    // A dial failure becomes a negative status, for example RES_REFUSED gives -RES_REFUSED.
    if (result != RES_OK) return Finish(-result);
    // Bytes that came with a proxy's answer go into the read buffer first, so the parser sees them
    // before anything read later.
    asio::buffer_copy(buffer_.prepare(early.size()), asio::buffer(early));
    buffer_.commit(early.size());

    // Port 80 is left out of Host: "example.com" on port 80 stays as is, while "::1" on port 8080
    // gives "[::1]:8080".
    std::string hostField =
        url_.port == 80 ? UrlHost(url_.host) : HostAndPort(url_.host, url_.port);
    // An HTTP proxy forwarding plain HTTP takes the absolute URL as target.
    bool viaHttpProxy = proxy_.type == PROXY_HTTP;
    std::string target = viaHttpProxy ? "http://" + HostAndPort(url_.host, url_.port) + url_.target
                                      : url_.target;
    request_ = {http::verb::get, target, 11};
    request_.set(http::field::host, hostField);
    request_.set(http::field::connection, "close");
    // The authorization header is added only when the request goes to an HTTP proxy.
    if (std::string authorization = ProxyAuthorization(proxy_);
        viaHttpProxy && !authorization.empty()) {
      request_.set(http::field::proxy_authorization, authorization);
    }
    http::async_write(socket_, request_,
                      [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                        if (error) return self->Finish(-self->FailureFor(error));
                        self->ReadResponse();
                      });
  }

  // The header is read on its own: when header and body arrive in one piece, this Beast
  // version drops the parser's "declared length over the body limit" error.
  void ReadResponse() {
    http::async_read_header(
        socket_, buffer_, parser_,
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
          if (error) return self->Finish(-self->FailureFor(error));
          self->ReadBody();
        });
  }

  void ReadBody() {
    http::async_read(socket_, buffer_, parser_,
                     [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                       if (error) return self->Finish(-self->FailureFor(error));
                       // Any status the server sends completes the fetch, for example a 404 with
                       // its body, not only 2xx.
                       self->Finish(static_cast<int>(self->parser_.get().result_int()));
                     });
  }

  // After an abort, the error from the closed socket is replaced by the recorded reason, so a
  // deadline shows as RES_TIMEOUT.
  ResCode FailureFor(const boost::system::error_code& error) const {
    return aborted_ != RES_OK ? aborted_ : ResCodeFor(error);
  }

  void Finish(int status) {
    // The abort reason wins even over a response that completed just as the deadline fired.
    if (aborted_ != RES_OK) status = -aborted_;
    // Cancelling the timer lets its handler see an error and skip Abort. Closing the socket ends
    // any I/O still pending.
    deadline_.cancel();
    boost::system::error_code ignored;
    socket_.close(ignored);
    if (!finished_) return;
    FetchDone finished = std::move(finished_);
    finished_ = nullptr;
    // The body is taken from the parser only for a real HTTP status; failures pass an empty body.
    finished(status, status > 0 ? parser_.release().body() : std::string());
  }

  tcp::socket socket_;
  asio::steady_timer deadline_;
  HttpUrl url_;
  ProxySettings proxy_;
  std::shared_ptr<CDialer> dialer_;
  http::request<http::empty_body> request_;
  beast::flat_buffer buffer_;
  http::response_parser<http::string_body> parser_;
  ResCode aborted_ = RES_OK;
  FetchDone finished_;
};

}  // namespace
}  // namespace detail

// Runs the whole fetch on a private io_context on the calling thread. run() returns when no
// handler is left. The status stays -RES_ERROR if the completion never runs.
int FetchUrl(const std::wstring& url, int timeoutMs, std::string& body) {
  body.clear();
  std::optional<detail::HttpUrl> parsed = detail::ParseHttpUrl(detail::WideToUtf8(url));
  if (!parsed || timeoutMs <= 0) return -RES_BAD_ARGUMENT;

  boost::asio::io_context context;
  int status = -RES_ERROR;
  auto fetch = std::make_shared<detail::CFetch>(
      context, std::move(*parsed), detail::CurrentProxy(),
      [&](int finishedStatus, std::string finishedBody) {
        status = finishedStatus;
        body = std::move(finishedBody);
      });
  fetch->Start(std::chrono::milliseconds(timeoutMs));
  context.run();
  return status;
}

std::unique_ptr<PendingOperation> FetchUrlAsync(const std::wstring& url, int timeoutMs,
                                                FetchDone done) {
  auto gate = std::make_shared<detail::COperationGate>();
  FetchDone finish = [gate, done = std::move(done)](int status, std::string body) {
    // The returned handle shares this gate, and every completion passes through gate->Complete.
    gate->Complete([&] { done(status, std::move(body)); });
  };
  std::optional<detail::HttpUrl> parsed = detail::ParseHttpUrl(detail::WideToUtf8(url));
  if (!parsed || timeoutMs <= 0) {
    // Even a rejected argument is reported later on the network thread, never from inside this
    // call.
    boost::asio::post(detail::NetworkContext(), [finish] { finish(-RES_BAD_ARGUMENT, {}); });
    return std::make_unique<detail::COperationHandle>(gate, nullptr);
  }
  // Made on the network thread: its socket and timer belong to that loop.
  auto fetch = std::make_shared<detail::CFetch>(detail::NetworkContext(), std::move(*parsed),
                                                detail::CurrentProxy(), std::move(finish));
  // Posting Start makes the timer and the dialer get armed on the network thread.
  boost::asio::post(detail::NetworkContext(),
                    [fetch, timeoutMs] { fetch->Start(std::chrono::milliseconds(timeoutMs)); });
  return std::make_unique<detail::COperationHandle>(
      gate, [weak = std::weak_ptr<detail::CFetch>(fetch)] {
        if (auto fetch = weak.lock()) fetch->Abort(RES_ERROR);
      });
}

}  // namespace net
