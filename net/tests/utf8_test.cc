/*
 * Checks WideToUtf8 on ASCII, on 2-, 3- and 4-byte characters, on unpaired surrogates and on empty
 * input. Each result is compared as hex against an expected encoding.
 */
#include <gtest/gtest.h>

#include "net/src/utf8.h"
#include "net/tests/support/test_data.h"

namespace net {
namespace {

TEST(WideToUtf8, EncodesEveryPlaneAndReplacesBrokenUnits) {
  const struct {
    const char* name;
    std::wstring wide;
    const char* utf8Hex;
  } cases[] = {
      {"ascii", L"gateway:13000", "676174657761793a3133303030"},
      {"two bytes", L"\u00e9", "c3a9"},
      {"three bytes", L"\u65e5", "e697a5"},
      {"four bytes", L"\U0001F600", "f09f9880"},  // a surrogate pair where wchar_t is 16-bit
      {"lone high surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"a", "efbfbd61"},
      {"lone low surrogate", std::wstring(1, static_cast<wchar_t>(0xDC00)), "efbfbd"},
      {"empty", L"", ""},
  };
  for (const auto& c : cases) {
    // Comparing hex text makes a mismatch readable in the failure message, and the case name tells
    // which entry failed.
    EXPECT_EQ(testing::ToHex(detail::WideToUtf8(c.wide)), c.utf8Hex) << c.name;
  }
}

}  // namespace
}  // namespace net
