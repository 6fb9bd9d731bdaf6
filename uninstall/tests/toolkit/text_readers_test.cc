/*
 * Pins down the toolkit's text readers: decimal and hex colour parsing with their clamping,
 * fixed-length number lists padded or cut to size, a case-insensitive true test and UTF-8 to wide
 * conversion.
 */
#include "uninstall/toolkit/text_readers.h"

#include <gtest/gtest.h>

TEST(TextReaders, DecimalTakesBlanksSignAndLeadingDigits) {
  // Parsing skips leading blanks, takes one sign only when digits follow it directly, and stops at
  // the first non-digit. Values out of range clamp to the int limits, and text with no leading
  // digits reads as 0.
  const struct { const char* text; int value; } cases[] = {
      {"42", 42},       {"  -12px", -12}, {"+7", 7},   {"abc", 0},
      {"", 0},          {"- 3", 0},       {"0x10", 0}, {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
}

TEST(TextReaders, ColourIsHexWithOptionalPrefix) {
  // An optional 0x or 0X prefix comes first, then hex digits. More than eight digits clamp to
  // 0xFFFFFFFF, and a prefix with no digits, or no hex at all, reads as 0.
  const struct { const char* text; std::uint32_t value; } cases[] = {
      {"0xFEFFFFFF", 0xFEFFFFFFu}, {"fe666666", 0xFE666666u}, {"0X1a", 0x1Au},
      {"0x", 0},                   {"zz", 0},                 {"0x123456789", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHexColour(c.text), c.value) << c.text;
}

TEST(TextReaders, ListFillsMissingNumbersWithZero) {
  EXPECT_EQ((ReadDecimalList<4>("5,6")), (std::array<int, 4>{5, 6, 0, 0}));
  // Numbers past the array's length are dropped, and empty fields between commas read as 0, as the
  // next case shows.
  EXPECT_EQ((ReadDecimalList<4>("1,2,3,4,5")), (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ((ReadDecimalList<4>(",,9")), (std::array<int, 4>{0, 0, 9, 0}));
}

TEST(TextReaders, TrueInAnyCaseOnly) {
  EXPECT_TRUE(IsTrueText("TRUE"));
  EXPECT_TRUE(IsTrueText("tRuE"));
  EXPECT_FALSE(IsTrueText("1"));
  EXPECT_FALSE(IsTrueText("true "));
}

TEST(TextReaders, Utf8BecomesWide) {
  EXPECT_EQ(Utf8ToWide("卸载 ok"), L"卸载 ok");
}
