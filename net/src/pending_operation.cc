/*
 * Closes the gate against the completion, then posts the abort to the network thread at most once.
 */
#include <boost/asio/post.hpp>

#include "net/src/network_thread.h"
#include "net/src/pending_operation_impl.h"

namespace net::detail {

void COperationHandle::Cancel() {
  gate_->Cancel();
  if (!abort_) return;
  boost::asio::post(NetworkContext(), std::move(abort_));
  abort_ = nullptr;
}

}  // namespace net::detail
