#pragma once

// Where AES-GCM nonces come from, shared with the test seam that may fix them
// (net/nonce_source_for_testing.h).

#include <atomic>
#include <cstdint>

namespace net::internal {

using NonceSource = void (*)(std::uint8_t* nonce);
// Null: the random source.
extern std::atomic<NonceSource> g_nonce_source;

}  // namespace net::internal
