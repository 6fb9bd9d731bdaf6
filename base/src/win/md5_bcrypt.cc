/*
 * Computes an MD5 digest with the Windows CNG API. If the provider cannot be opened or the hash
 * cannot be created, it returns the zero-initialized digest and does not report an error.
 */
#include <windows.h>
#include <bcrypt.h>

#include "base/src/md5.h"

namespace base::internal {

std::array<uint8_t, 16> MD5Digest(std::string_view data) {
  std::array<uint8_t, 16> digest{};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) return digest;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                   static_cast<ULONG>(data.size()), 0);
    BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(hash);
  }
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return digest;
}

}  // namespace base::internal
