#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/resolve.h"

namespace net::detail {

// Starts a lookup on the network thread; it reports through `found`, at most once.
using LookupStart = std::function<void(ResolveDone found)>;

// Runs `start` on the network thread and hands what it finds to `done`, or nothing (an
// empty list) once `limit` has passed: the system resolver cannot be interrupted, so a
// late result is dropped instead. `done` runs on the network thread exactly once; the
// returned abort, run on the network thread, makes it run now with an empty list.
std::function<void()> ResolveWithin(LookupStart start, std::chrono::milliseconds limit,
                                    ResolveDone done);

}  // namespace net::detail
