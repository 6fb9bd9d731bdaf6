#include "nexa/deflate_estimate.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace nexalib {
namespace {

// Bytes of a zlib stream around its coded data: header, block header and checksum,
// and the varint of the plain length in front of it.
constexpr double kStreamOverheadBytes = 10;
// The code table of a dynamic block costs about half a byte per byte value used.
constexpr double kTableBytesPerSymbol = 0.5;

}  // namespace

bool DeflateMayShrink(std::string_view plain) {
  std::array<size_t, 256> counts{};
  for (const char c : plain) ++counts[static_cast<unsigned char>(c)];
  const double size = static_cast<double>(plain.size());
  // Entropy coding: a byte value seen c times costs log2(size / c) bits each time.
  double bits = 0;
  size_t symbols = 0;
  for (const size_t count : counts) {
    if (count == 0) continue;
    ++symbols;
    bits += static_cast<double>(count) * std::log2(size / static_cast<double>(count));
  }
  const double estimate =
      bits / 8 + static_cast<double>(symbols) * kTableBytesPerSymbol + kStreamOverheadBytes;
  return estimate < size;
}

}  // namespace nexalib
