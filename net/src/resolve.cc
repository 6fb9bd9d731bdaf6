/*
 * Resolves a host name to a list of IPv4 address strings within a time limit. DomainToIpList wraps
 * the caller's callback in an operation gate and hands it to ResolveWithin. ResolveWithin posts a
 * CBoundedLookup onto the network thread, where the system resolver races a steady_timer, and
 * whichever reports first wins through Finish. The handle's abort, also run on the network thread,
 * finishes the lookup early with an empty list. Every call on the lookup runs on that one thread,
 * so finished_ has no lock.
 */
#include "net/resolve.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "net/src/network_thread.h"
#include "net/src/pending_operation_impl.h"
#include "net/src/resolve_within.h"

namespace net {
namespace detail {
namespace {

namespace asio = boost::asio;

class CBoundedLookup : public std::enable_shared_from_this<CBoundedLookup> {
 public:
  explicit CBoundedLookup(ResolveDone done)
      : deadline_(NetworkContext()), done_(std::move(done)) {}

  void Start(const LookupStart& start, std::chrono::milliseconds limit) {
    deadline_.expires_after(limit);
    // The timer reports no error only when it expires; the cancel in Finish delivers
    // operation_aborted, which is ignored.
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
      if (!error) self->Finish({});
    });
    start([self = shared_from_this()](std::vector<std::string> addresses) {
      self->Finish(std::move(addresses));
    });
  }

  void Finish(std::vector<std::string> addresses) {
    // Finish can be reached up to three times (result, expiry, abort), and only the first reports,
    // so done_ runs once.
    if (finished_) return;
    finished_ = true;
    deadline_.cancel();
    done_(std::move(addresses));
  }

 private:
  asio::steady_timer deadline_;
  ResolveDone done_;
  bool finished_ = false;
};

// IPv4 only: callers keep addresses as "host:port" text, which has no room for the colons
// of an IPv6 address.
LookupStart SystemLookup(std::string name) {
  return [name = std::move(name)](ResolveDone found) {
    // The handler captures the resolver, which keeps it alive until the result comes.
    auto resolver = std::make_shared<asio::ip::tcp::resolver>(NetworkContext());
    resolver->async_resolve(
        asio::ip::tcp::v4(), name, "",
        [resolver, found = std::move(found)](const boost::system::error_code& error,
                                             const asio::ip::tcp::resolver::results_type& results) {
          std::vector<std::string> addresses;
          if (!error) {
            for (const auto& entry : results) {
              std::string text = entry.endpoint().address().to_string();
              // Drops repeated addresses while keeping first-seen order.
              if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
                addresses.push_back(std::move(text));
              }
            }
          }
          found(std::move(addresses));
        });
  };
}

}  // namespace

std::function<void()> ResolveWithin(LookupStart start, std::chrono::milliseconds limit,
                                    ResolveDone done) {
  auto lookup = std::make_shared<CBoundedLookup>(std::move(done));
  asio::post(NetworkContext(), [lookup, start = std::move(start), limit] { lookup->Start(start, limit); });
  // If the lookup is already gone, the abort does nothing; if it still lives but has finished,
  // Finish ignores it.
  return [weak = std::weak_ptr<CBoundedLookup>(lookup)] {
    if (auto lookup = weak.lock()) lookup->Finish({});
  };
}

}  // namespace detail

std::unique_ptr<PendingOperation> DomainToIpList(const std::string& name, int timeoutMs,
                                                 ResolveDone done) {
  auto gate = std::make_shared<detail::COperationGate>();
  ResolveDone finish = [gate, done = std::move(done)](std::vector<std::string> addresses) {
    gate->Complete([&] { done(std::move(addresses)); });
  };
  // Bad input still completes later on the network thread with an empty list. Its handle has no
  // abort, so Cancel only closes the gate.
  if (name.empty() || timeoutMs <= 0) {
    boost::asio::post(detail::NetworkContext(), [finish] { finish({}); });
    return std::make_unique<detail::COperationHandle>(gate, nullptr);
  }
  return std::make_unique<detail::COperationHandle>(
      gate, detail::ResolveWithin(detail::SystemLookup(name), std::chrono::milliseconds(timeoutMs),
                                  std::move(finish)));
}

}  // namespace net
