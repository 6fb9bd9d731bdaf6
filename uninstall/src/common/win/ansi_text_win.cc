/*
 * Converts wide text to the bytes of one Windows code page, with thin wrappers for the ANSI code
 * page and for GBK.
 */
#include <windows.h>

#include "uninstall/src/common/ansi_text.h"

namespace {

constexpr UINT kGbkCodePage = 936;

std::string WideToCodePage(UINT codePage, const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // This first call passes no buffer and only measures the bytes needed; the second fills a string
  // of exactly that size.
  const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string WideToAnsi(const std::wstring& text) { return WideToCodePage(CP_ACP, text); }

std::string WideToGbk(const std::wstring& text) { return WideToCodePage(kGbkCodePage, text); }
