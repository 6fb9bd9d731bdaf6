/*
 * Checks that TrimWithEllipsis keeps a text that fits and otherwise returns the longest prefix
 * that still fits once a trailing ellipsis is added, under a fit test that counts wide characters.
 */
#include <string>

#include <gtest/gtest.h>

#include "uninstall/toolkit/text_fit.h"

namespace {

TEST(TextFitTest, KeepsAFittingTextAndTrimsAnOtherToTheLongestFittingPrefix) {
  // atMost(n) builds the fit test: a text fits when it has at most n wide characters, with the
  // ellipsis counted as one of them.
  const auto atMost = [](std::size_t width) {
    return [width](const std::wstring& text) { return text.size() <= width; };
  };
  const struct {
    const wchar_t* text;
    std::size_t width;
    const wchar_t* shown;
  } cases[] = {
      {L"您确定需要卸载吗？", 9, L"您确定需要卸载吗？"},
      {L"您确定需要卸载吗？", 8, L"您确定需要卸载\u2026"},
      {L"您确定需要卸载吗？", 2, L"您\u2026"},
      {L"您确定需要卸载吗？", 0, L"\u2026"},
      {L"", 0, L""},
  };
  // At width 0 even the lone ellipsis is too wide, yet it is what comes back; an empty text stays
  // empty.
  for (const auto& c : cases) EXPECT_EQ(TrimWithEllipsis(c.text, atMost(c.width)), c.shown) << c.width;
}

}  // namespace
