#include <boost/asio/post.hpp>

#include "network_thread.h"
#include "pending_operation_impl.h"

namespace net::detail {

void COperationHandle::Cancel() {
  gate_->Cancel();
  if (!abort_) return;
  boost::asio::post(NetworkContext(), std::move(abort_));
  abort_ = nullptr;
}

}  // namespace net::detail
