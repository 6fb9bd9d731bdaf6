#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>

#include "net/net_connect.h"

namespace net::detail {

inline constexpr std::chrono::milliseconds kConnectTimeLimit{10000};

// CreateNetConnect with another connect time limit (tests shorten it), run on `context`.
bool CreateNetConnect(INetConnect** out, INetConnectCallback* callback,
                      std::chrono::milliseconds connectLimit, boost::asio::io_context& context);

}  // namespace net::detail
