// Fills a buffer from a call that, like GetModuleFileNameW, reports the length it wrote
// and silently cuts the text short when the buffer is too small: the buffer grows
// until the text fits, so a long path is never truncated.
//
// Header-only so that programs which do not link base (the uninstaller, vantlecmd)
// share it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace base {

// `fill(data, capacity)` writes at most `capacity` units and returns how many it
// wrote, 0 on failure; a result equal to `capacity` means the text was cut short.
// Capacities start at `first` and double, the last one being exactly `largest`.
// Nothing on failure, or when the text does not fit even in `largest` units.
template <typename Char, typename Fill>
std::optional<std::basic_string<Char>> GrowUntilFits(std::size_t first, std::size_t largest,
                                                     Fill fill) {
  std::basic_string<Char> text;
  for (std::size_t capacity = std::min(first, largest);; capacity = std::min(capacity * 2, largest)) {
    text.resize(capacity);
    const std::size_t length = fill(text.data(), capacity);
    if (length == 0) return std::nullopt;
    if (length < capacity) {
      text.resize(length);
      return text;
    }
    if (capacity >= largest) return std::nullopt;
  }
}

}  // namespace base
