/*
 * Loopback socket helpers for tests: a listener on an OS-chosen port, blocking read and write
 * wrappers, an abortive close, and a one-shot HTTP server. The server runs its own io_context
 * thread. It accepts one connection and reads up to the blank line that ends the headers. It keeps
 * that text for Request, writes the canned response, then either half-closes or keeps reading
 * until the client leaves.
 */
#include "net/tests/support/loopback.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

namespace net::testing {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// Port 0 makes the OS pick a free port at bind time.
const tcp::endpoint kLoopback(asio::ip::address_v4::loopback(), 0);
}

CLoopbackListener::CLoopbackListener(int backlog) : acceptor_(context_) {
  acceptor_.open(tcp::v4());
  acceptor_.bind(kLoopback);
  acceptor_.listen(backlog);
}

tcp::socket CLoopbackListener::Accept() { return acceptor_.accept(); }

// Binds an acceptor only to learn an OS-chosen port. The acceptor closes on return, which frees
// the port again.
std::uint16_t UnusedPort() {
  asio::io_context context;
  tcp::acceptor acceptor(context, kLoopback);
  return acceptor.local_endpoint().port();
}

std::string ReadUntil(tcp::socket& socket, const std::string& terminator) {
  std::string data;
  boost::system::error_code error;
  // Errors are ignored: the result holds whatever arrived, and it may run past the terminator
  // because read_until can read more than it needs.
  asio::read_until(socket, asio::dynamic_buffer(data), terminator, error);
  return data;
}

std::string ReadExactly(tcp::socket& socket, std::size_t size) {
  std::string data(size, '\0');
  boost::system::error_code error;
  // On EOF or error the string shrinks to the bytes actually read; asking for 10 and getting 4
  // returns 4 bytes.
  std::size_t read = asio::read(socket, asio::buffer(data), error);
  data.resize(read);
  return data;
}

void WriteAll(tcp::socket& socket, const std::string& data) { asio::write(socket, asio::buffer(data)); }

void ResetConnection(tcp::socket& socket) {
  // Linger on with a zero timeout makes close abort the connection with a reset instead of an
  // orderly shutdown.
  socket.set_option(asio::socket_base::linger(true, 0));
  socket.close();
}

CCannedHttpServer::CCannedHttpServer(std::string response, bool holdOpen)
    : acceptor_(context_, kLoopback),
      socket_(context_),
      port_(acceptor_.local_endpoint().port()),
      response_(std::move(response)),
      holdOpen_(holdOpen) {
  acceptor_.async_accept(socket_, [this](const boost::system::error_code& error) {
    if (error) return;
    asio::async_read_until(socket_, asio::dynamic_buffer(input_), "\r\n\r\n",
                           [this](const boost::system::error_code& readError, std::size_t) {
                             OnRequest(readError);
                           });
  });
  // There is no work guard, so run returns once the accept and I/O chains end; the destructor
  // forces that by closing both sockets.
  thread_ = std::thread([this] { context_.run(); });
}

void CCannedHttpServer::OnRequest(const boost::system::error_code& error) {
  if (error) return;
  {
    std::lock_guard lock(lock_);
    request_ = input_;
  }
  asio::async_write(socket_, asio::buffer(response_), [this](const boost::system::error_code& writeError, std::size_t) {
    if (writeError || !holdOpen_) {
      boost::system::error_code ignored;
      socket_.shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    // Wait for the client to give up; whatever it sends is dropped.
    input_.clear();
    asio::async_read(socket_, asio::dynamic_buffer(input_), [](const boost::system::error_code&, std::size_t) {});
  });
}

CCannedHttpServer::~CCannedHttpServer() {
  // Closing on the loop thread keeps all socket use on that thread. Closing cancels pending
  // operations, so run ends and join returns.
  asio::post(context_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    socket_.close(ignored);
  });
  thread_.join();
}

std::wstring CCannedHttpServer::Url(const std::wstring& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

std::string CCannedHttpServer::Request() {
  std::lock_guard lock(lock_);
  return request_;
}

}  // namespace net::testing
