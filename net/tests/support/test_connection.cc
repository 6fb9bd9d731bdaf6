/*
 * Creates the connection on the given context with the callback as its target. The callback member
 * is declared first, so it outlives the connection during teardown.
 */
#include "net/tests/support/test_connection.h"

namespace net::testing {

CTestConnection::CTestConnection(std::chrono::milliseconds connectLimit,
                                 boost::asio::io_context& context) {
  INetConnect* raw = nullptr;
  detail::CreateNetConnect(&raw, &callback_, connectLimit, context);
  connection_.reset(raw);
}

ResCode CTestConnection::ConnectAndWait(const char* host, int port,
                                        std::chrono::milliseconds limit) {
  // Anything other than RES_PENDING from Connect, or no OnConnect within the limit, gives
  // RES_ERROR.
  if (connection_->Connect(host, port) != RES_PENDING ||
      !callback_.WaitForEvent(Event::kConnect, limit)) {
    return RES_ERROR;
  }
  return callback_.CodeOf(Event::kConnect);
}

}  // namespace net::testing
