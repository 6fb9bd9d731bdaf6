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

// c * log2(c), from a table for the counts of small payloads: a call per byte value would
// cost more than the rest of the estimate.
double CountTimesLog2(size_t count) {
  static const std::array<double, 512> table = [] {
    std::array<double, 512> values{};
    for (size_t c = 1; c < values.size(); ++c) {
      values[c] = static_cast<double>(c) * std::log2(static_cast<double>(c));
    }
    return values;
  }();
  if (count < table.size()) return table[count];
  return static_cast<double>(count) * std::log2(static_cast<double>(count));
}

}  // namespace

bool DeflateMayShrink(std::string_view plain) {
  std::array<size_t, 256> counts{};
  for (const char c : plain) ++counts[static_cast<unsigned char>(c)];
  // Entropy coding: a byte value seen c times costs log2(size / c) bits each time, which
  // sums to size * log2(size) - the sum of c * log2(c).
  double bits = CountTimesLog2(plain.size());
  size_t symbols = 0;
  for (const size_t count : counts) {
    if (count == 0) continue;
    ++symbols;
    bits -= CountTimesLog2(count);
  }
  const double estimate =
      bits / 8 + static_cast<double>(symbols) * kTableBytesPerSymbol + kStreamOverheadBytes;
  return estimate < static_cast<double>(plain.size());
}

}  // namespace nexalib
