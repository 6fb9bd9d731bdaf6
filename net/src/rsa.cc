/*
 * Encrypts data with an RSA public key given as PEM, using PKCS#1 v1.5 padding, and returns the
 * ciphertext length, or -1 with out left empty.
 */
#include "net/crypto.h"
#include "net/src/crypto_backend.h"

namespace net {

int RSAPublicEncrypt(const char* pem, int pemLength, const char* data, int dataLength,
                     std::string& out) {
  out.clear();
  if (pem == nullptr || pemLength <= 0 || dataLength < 0 ||
      (data == nullptr && dataLength > 0)) {
    return -1;
  }
  std::string_view dataView = dataLength > 0 ? std::string_view(data, dataLength) : "";
  out = backend::RsaPkcs1Encrypt(std::string_view(pem, pemLength), dataView);
  return out.empty() ? -1 : static_cast<int>(out.size());
}

}  // namespace net
