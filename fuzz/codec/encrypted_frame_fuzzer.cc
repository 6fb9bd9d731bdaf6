// Encrypted frames whose plain payload the input chooses, so that decompression and the
// envelope are reached behind a valid tag. The first byte picks the flags and whether the
// payload is compressed for real; the second where the frame is split between two reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/codec/frame_sink_check.h"
#include "net/crypto.h"
#include "nexa/frame_builder.h"
#include "nexa/frame_header.h"

namespace {

const std::string kKey(16, '\x5A');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const size_t split = data[1];
  std::string plain(reinterpret_cast<const char*>(data) + 2, size - 2);

  nexalib::FrameHeader header;
  header.flags = nexalib::kFrameEncrypted | (mode & nexalib::kFrameCompressed);
  if (mode & 0x10) {
    std::string compressed = nexalib::CompressedPayload(plain);
    if (!compressed.empty()) {
      plain = std::move(compressed);
      header.flags |= nexalib::kFrameCompressed;
    }
  }
  header.sum16 = nexalib::Sum16(plain);
  const std::string payload = net::AesEncode(kKey, plain);
  std::string frame;
  header.PackData(frame, payload.size());
  frame.append(payload);

  nexalib::FrameReader reader(fuzz_codec::CheckingSink());
  reader.SetSessionKey(kKey);
  const std::string_view bytes = frame;
  fuzz_codec::CheckFeed(reader, bytes.substr(0, split));
  if (split < bytes.size()) fuzz_codec::CheckFeed(reader, bytes.substr(split));
  return 0;
}
