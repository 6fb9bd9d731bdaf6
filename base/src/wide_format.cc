#include "base/wide_format.h"

#include <cwchar>

namespace base {
namespace {

constexpr size_t kFormatSizeLimit = size_t{1} << 24;

// The length of `prefix` + the formatted text written at `buffer`, or -1 when it does
// not fit in `size` units.
long FormatAt(wchar_t* buffer, size_t size, std::wstring_view prefix, const wchar_t* format, va_list args) {
  if (prefix.size() >= size) return -1;
  std::wmemcpy(buffer, prefix.data(), prefix.size());
  va_list copy;
  va_copy(copy, args);
  int written = vswprintf(buffer + prefix.size(), size - prefix.size(), format, copy);
  va_end(copy);
  if (written < 0 || prefix.size() + static_cast<size_t>(written) >= size) return -1;
  return static_cast<long>(prefix.size() + static_cast<size_t>(written));
}

}  // namespace

std::wstring_view FormatWideInto(std::wstring_view prefix, wchar_t* first, size_t first_size,
                                 std::vector<wchar_t>& spill, const wchar_t* format, va_list args) {
  // vswprintf reports only failure, not the size it needs: grow until it fits.
  long length = FormatAt(first, first_size, prefix, format, args);
  if (length >= 0) return std::wstring_view(first, static_cast<size_t>(length));
  for (size_t size = first_size * 4; size <= kFormatSizeLimit; size *= 4) {
    spill.resize(size);
    length = FormatAt(spill.data(), size, prefix, format, args);
    if (length >= 0) return std::wstring_view(spill.data(), static_cast<size_t>(length));
  }
  return {};
}

}  // namespace base
