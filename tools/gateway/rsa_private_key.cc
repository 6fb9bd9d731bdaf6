/*
 * Loads an RSA private key from a PEM file and decrypts PKCS#1 v1.5 padded data with it. Load
 * returns null when the file cannot be opened or holds no readable private key. Otherwise the key
 * lives in a Key holder, whose destructor frees the EVP_PKEY when the RsaPrivateKey goes. Decrypt
 * answers an empty string on any failure.
 */
#include "tools/gateway/rsa_private_key.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>

namespace gateway {

// Owns the OpenSSL key; EVP_PKEY_free on a null pointer is a no-op, so a holder whose read failed
// can be destroyed.
struct RsaPrivateKey::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

std::unique_ptr<RsaPrivateKey> RsaPrivateKey::Load(const std::string& pemFile) {
  FILE* file = std::fopen(pemFile.c_str(), "rb");
  if (file == nullptr) return nullptr;
  auto key = std::make_unique<Key>();
  key->pkey = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  // The file is closed whether or not a key was read from it.
  std::fclose(file);
  if (key->pkey == nullptr) return nullptr;
  return std::unique_ptr<RsaPrivateKey>(new RsaPrivateKey(std::move(key)));
}

RsaPrivateKey::RsaPrivateKey(std::unique_ptr<Key> key) : key_(std::move(key)) {}
RsaPrivateKey::~RsaPrivateKey() = default;

// Uses OpenSSL's two-call pattern: the first EVP_PKEY_decrypt, with no output buffer, only reports
// the largest possible plaintext size, and the second fills the buffer and reports the real
// length.
std::string RsaPrivateKey::Decrypt(std::string_view data) const {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key_->pkey, nullptr);
  if (context == nullptr) return {};
  std::string plain;
  size_t size = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  if (EVP_PKEY_decrypt_init(context) > 0 &&
      EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) > 0 &&
      EVP_PKEY_decrypt(context, nullptr, &size, in, data.size()) > 0) {
    plain.resize(size);
    if (EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char*>(plain.data()), &size, in,
                         data.size()) > 0) {
      // Shrinks from the upper bound to the actual plaintext length.
      plain.resize(size);
    } else {
      // A failed decryption yields an empty string, the same result as any other failure here.
      plain.clear();
    }
  }
  EVP_PKEY_CTX_free(context);
  return plain;
}

}  // namespace gateway
