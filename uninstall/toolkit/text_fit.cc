#include "uninstall/toolkit/text_fit.h"

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

}  // namespace

std::wstring TrimWithEllipsis(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits) {
  if (fits(text)) return text;
  // The longest fitting prefix, found by halving: fitting is monotonic in its length.
  std::size_t fitting = 0;
  std::size_t failing = text.size();
  while (failing - fitting > 1) {
    const std::size_t middle = fitting + (failing - fitting) / 2;
    if (fits(text.substr(0, middle) + kEllipsis)) {
      fitting = middle;
    } else {
      failing = middle;
    }
  }
  return text.substr(0, fitting) + kEllipsis;
}
