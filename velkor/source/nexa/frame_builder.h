#pragma once

// Outgoing frames: compression above 128 bytes where it can pay, byte sum, optional AES,
// header.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nexalib {

// Longer plain payloads are offered to compression; shorter ones never are.
inline constexpr size_t kCompressAbove = 128;

// The compressed form of a frame's plain payload: the varint of the plain length followed
// by the compressed bytes. Empty when compression fails.
[[nodiscard]] std::string CompressedPayload(const std::string& plain);

// The frame carrying `plain` (packed envelope and body) on `sessionId`. A plain longer
// than kCompressAbove is compressed, as the varint of its length followed by the
// compressed bytes, unless its byte counts show that deflate cannot shorten it (see
// DeflateMayShrink); it then goes as it is, as after a failed compression, which every
// reader takes. With `encrypt` the payload is AES-encrypted with `sessionKey`.
// Empty when the encryption fails (no usable session key): nothing must be sent then.
[[nodiscard]] std::string BuildFrame(int32_t sessionId, const std::string& plain, bool encrypt,
                                     const std::string& sessionKey);

}  // namespace nexalib
