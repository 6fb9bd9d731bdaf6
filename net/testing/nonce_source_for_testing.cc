/*
 * Stores the tests' nonce source, or null to restore random nonces.
 */
#include "net/nonce_source_for_testing.h"

#include "net/src/nonce_source.h"

namespace net::testing {

void SetNonceSourceForTesting(NonceSource source) {
  internal::g_nonce_source.store(source, std::memory_order_release);
}

}  // namespace net::testing
