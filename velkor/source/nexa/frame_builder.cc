/*
 * Turns a plain payload into a wire frame. The payload may be deflated, with its plain length in
 * front, then checksummed, may be AES-encrypted, and is finally prefixed by a packed header that
 * carries the session id, flags, checksum and payload length.
 */
#include "nexa/frame_builder.h"

#include "net/compress.h"
#include "net/crypto.h"
#include "nexa/deflate_estimate.h"
#include "nexa/frame_header.h"
#include "velkor/codec/pack_stream.h"

namespace nexalib {

std::string CompressedPayload(const std::string& plain) {
  std::string deflated;
  // An empty result tells BuildFrame that compression failed, and the frame then goes out
  // uncompressed.
  if (!net::Compress(plain, deflated, -1)) return {};
  std::string payload;
  payload.reserve(codec::PackStream::VarintSize(plain.size()) + deflated.size());
  codec::PackStream writer;
  writer.BindDestination(payload);
  writer.PutVarint(plain.size());
  payload.append(deflated);
  return payload;
}

std::string BuildFrame(int32_t sessionId, const std::string& plain, bool encrypt,
                       const std::string& sessionKey) {
  FrameHeader header;
  header.sessionId = sessionId;

  std::string compressed;
  // Deflate runs only for payloads longer than kCompressAbove whose byte counts suggest they can
  // shrink.
  if (plain.size() > kCompressAbove && DeflateMayShrink(plain)) {
    compressed = CompressedPayload(plain);
  }
  if (!compressed.empty()) header.flags |= kFrameCompressed;
  const std::string& unencrypted = compressed.empty() ? plain : compressed;
  // The checksum covers the bytes before encryption, compressed or plain.
  header.sum16 = Sum16(unencrypted);

  std::string encrypted;
  if (encrypt) {
    encrypted = net::AesEncode(sessionKey, unencrypted);
    // A failed encryption yields an empty frame rather than one sent in the clear.
    if (encrypted.empty()) return {};
    header.flags |= kFrameEncrypted;
  }
  const std::string& payload = encrypt ? encrypted : unencrypted;

  std::string frame;
  frame.reserve(kMaxFrameHeaderSize + payload.size());
  header.PackData(frame, payload.size());
  frame.append(payload);
  return frame;
}

}  // namespace nexalib
