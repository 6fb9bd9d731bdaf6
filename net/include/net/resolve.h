#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/pending_operation.h"

namespace net {

// The resolved addresses as text; empty when nothing resolved in time.
using ResolveDone = std::function<void(std::vector<std::string> addresses)>;

// Resolves a host name (UTF-8) into its IPv4 addresses as text, in resolver order, without
// duplicates, on the network thread; returns at once. `done` runs there once, within
// `timeoutMs` milliseconds, unless the returned operation is cancelled first.
[[nodiscard]] std::unique_ptr<PendingOperation> DomainToIpList(const std::string& name,
                                                               int timeoutMs, ResolveDone done);

}  // namespace net
