#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>

namespace net::detail {

// The one thread that runs every connection of the process. Started on first use and
// kept until the process ends, so that no connection outlives the loop it runs on.
boost::asio::io_context& NetworkContext();

// Sessions that were closed while bytes were still on their way out count themselves here
// until those bytes are written (or given up), so that the process end can wait for them.
void BeginDrain();
void EndDrain();
// True when no session is draining, at the latest by `limit`.
bool WaitForDrains(std::chrono::milliseconds limit);

}  // namespace net::detail
