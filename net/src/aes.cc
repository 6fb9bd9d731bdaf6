/*
 * Seals and opens data with AES-GCM through the crypto backend, in the layout nonce, then
 * ciphertext, then tag. The nonce comes from an installed source when one is set in
 * g_nonce_source, and otherwise from the backend. A bad key, a too-short input or any backend
 * failure gives an empty string.
 */
#include <atomic>

#include "net/crypto.h"
#include "net/src/crypto_backend.h"
#include "net/src/nonce_source.h"

namespace net {
namespace {

// Only 16- and 32-byte keys (AES-128 and AES-256) are accepted; any other length makes encode and
// decode return empty.
bool UsableKey(const std::string& key) { return key.size() == 16 || key.size() == 32; }

bool MakeNonce(std::uint8_t* nonce) {
  internal::NonceSource source = internal::g_nonce_source.load(std::memory_order_acquire);
  if (source != nullptr) {
    source(nonce);
    return true;
  }
  return backend::FillNonce(nonce);
}

}  // namespace

namespace internal {
std::atomic<NonceSource> g_nonce_source{nullptr};
}  // namespace internal

std::string AesEncode(const std::string& key, const std::string& data) {
  if (!UsableKey(key)) return {};
  constexpr std::size_t kOverhead = backend::kGcmNonceSize + backend::kGcmTagSize;
  // The output holds the nonce first, then as many cipher bytes as the data, then the tag; for
  // example, 5 data bytes give 5 + kOverhead bytes.
  std::string out(data.size() + kOverhead, '\0');
  auto* nonce = reinterpret_cast<std::uint8_t*>(out.data());
  char* cipher = out.data() + backend::kGcmNonceSize;
  auto* tag = reinterpret_cast<std::uint8_t*>(cipher + data.size());
  if (!MakeNonce(nonce) || !backend::AesGcmSeal(key, nonce, data, cipher, tag)) return {};
  return out;
}

std::string AesDecode(const std::string& key, const std::string& data, bool /*ignored*/) {
  constexpr std::size_t kOverhead = backend::kGcmNonceSize + backend::kGcmTagSize;
  // An input shorter than the nonce plus the tag cannot hold a sealed message, so it is rejected
  // before any slicing.
  if (!UsableKey(key) || data.size() < kOverhead) return {};
  std::string_view sealed(data);
  const auto* nonce = reinterpret_cast<const std::uint8_t*>(sealed.data());
  std::string_view cipher = sealed.substr(backend::kGcmNonceSize, data.size() - kOverhead);
  const auto* tag = reinterpret_cast<const std::uint8_t*>(cipher.data() + cipher.size());
  std::string plain(cipher.size(), '\0');
  // A message sealed from empty data also decodes to empty, so an empty result alone does not
  // prove failure.
  if (!backend::AesGcmOpen(key, nonce, cipher, tag, plain.data())) return {};
  return plain;
}

}  // namespace net
