#include "net/resolve.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>

#include "network_thread.h"
#include "pending_operation_impl.h"

namespace net {
namespace detail {
namespace {

namespace asio = boost::asio;

// One lookup on the network thread, bounded by its deadline: the system resolver cannot
// be interrupted, so a lookup past its time reports failure and its late result is dropped.
class CResolve : public std::enable_shared_from_this<CResolve> {
 public:
  CResolve(std::string name, ResolveDone done)
      : resolver_(NetworkContext()), deadline_(NetworkContext()), name_(std::move(name)),
        done_(std::move(done)) {}

  void Start(std::chrono::milliseconds limit) {
    deadline_.expires_after(limit);
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
      if (!error) self->Finish({});
    });
    // IPv4 only: callers keep addresses as "host:port" text, which has no room for the
    // colons of an IPv6 address.
    resolver_.async_resolve(
        asio::ip::tcp::v4(), name_, "",
        [self = shared_from_this()](const boost::system::error_code& error,
                                    const asio::ip::tcp::resolver::results_type& results) {
          std::vector<std::string> addresses;
          if (!error) {
            for (const auto& entry : results) {
              std::string text = entry.endpoint().address().to_string();
              if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
                addresses.push_back(std::move(text));
              }
            }
          }
          self->Finish(std::move(addresses));
        });
  }

  void Abort() { Finish({}); }

 private:
  void Finish(std::vector<std::string> addresses) {
    if (finished_) return;
    finished_ = true;
    deadline_.cancel();
    resolver_.cancel();
    done_(std::move(addresses));
  }

  asio::ip::tcp::resolver resolver_;
  asio::steady_timer deadline_;
  std::string name_;
  ResolveDone done_;
  bool finished_ = false;
};

}  // namespace
}  // namespace detail

std::unique_ptr<PendingOperation> DomainToIpList(const std::string& name, int timeoutMs,
                                                 ResolveDone done) {
  auto gate = std::make_shared<detail::COperationGate>();
  auto finish = [gate, done = std::move(done)](std::vector<std::string> addresses) {
    gate->Complete([&] { done(std::move(addresses)); });
  };
  if (name.empty() || timeoutMs <= 0) {
    boost::asio::post(detail::NetworkContext(), [finish] { finish({}); });
    return std::make_unique<detail::COperationHandle>(gate, nullptr);
  }
  auto resolve = std::make_shared<detail::CResolve>(name, std::move(finish));
  boost::asio::post(detail::NetworkContext(),
                    [resolve, timeoutMs] { resolve->Start(std::chrono::milliseconds(timeoutMs)); });
  return std::make_unique<detail::COperationHandle>(
      gate, [weak = std::weak_ptr<detail::CResolve>(resolve)] {
        if (auto resolve = weak.lock()) resolve->Abort();
      });
}

}  // namespace net
