// Fixes the AES-GCM nonce that AesEncode would draw, for known-answer tests. Only the
// tests' net_testing library has it; shipped code never calls it.
#pragma once

#include <cstdint>

namespace net::testing {

// Called with a 12-byte buffer to fill instead of the random source; null restores it.
using NonceSource = void (*)(std::uint8_t* nonce);
void SetNonceSourceForTesting(NonceSource source);

}  // namespace net::testing
