/*
 * Scales layout lengths, rectangles, skin frame sizes and skin slicings from kBaseDpi to a
 * screen's DPI, rounding each length to the nearest pixel. It also picks which drawn picture scale
 * suits a DPI.
 */
#include "uninstall/toolkit/dpi_scale.h"

#include <cstdint>
#include <iterator>

int ScaleLength(int length, int dpi) {
  // The product is taken in 64 bits, so a large length times a large DPI cannot overflow before
  // the division.
  const std::int64_t scaled = static_cast<std::int64_t>(length) * dpi;
  // Halves round away from zero, so that a length and its negative stay mirrored.
  const std::int64_t half = kBaseDpi / 2;
  // At 1.5 times kBaseDpi, a length of 1 scales to 1.5 and rounds to 2, and -1 rounds to -2.
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kBaseDpi : (scaled - half) / kBaseDpi);
}

SWRect ScaleRect(const SWRect& rect, int dpi) {
  return {ScaleLength(rect.left, dpi), ScaleLength(rect.top, dpi), ScaleLength(rect.right, dpi),
          ScaleLength(rect.bottom, dpi)};
}

std::pair<int, int> ScaledFrameSize(const CSWSkin& skin, int dpi) {
  const auto [width, height] = GetFrameSize(skin);
  return {ScaleLength(width, dpi), ScaleLength(height, dpi)};
}

SkinSlicing ScaleSlicing(const SkinSlicing& slicing, int dpi) {
  SkinSlicing scaled = slicing;
  // At the base DPI the slicing is returned unchanged, with no rounding.
  if (dpi == kBaseDpi) return scaled;
  const int count = slicing.state_count < 1 ? 1 : slicing.state_count;
  // One frame is scaled and then multiplied, so the width stays an exact multiple of the state
  // count. For example, 300 wide with 3 states at 1.5 times gives 150 × 3 = 450.
  scaled.image_width = ScaleLength(slicing.image_width / count, dpi) * count;
  scaled.image_height = ScaleLength(slicing.image_height, dpi);
  scaled.head_width = ScaleLength(slicing.head_width, dpi);
  scaled.tail_width = ScaleLength(slicing.tail_width, dpi);
  for (int& cell : scaled.nine_cell) cell = ScaleLength(cell, dpi);
  return scaled;
}

int PictureScaleFor(int dpi) {
  for (int scale : kPictureScales) {
    // Integer products avoid fractions. At 1.25 times kBaseDpi, 100 fails and 150 passes.
    if (scale * kBaseDpi >= dpi * 100) return scale;
  }
  return kPictureScales[std::size(kPictureScales) - 1];
}
