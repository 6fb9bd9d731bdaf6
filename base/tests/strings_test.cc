/*
 * Tests the string helpers: UTF-8, UTF-16 and wide conversions with invalid input turned into
 * replacement characters, appending wide text as UTF-8, strict integer parsing, printf-style
 * formatting in both widths, FormatWideInto's choice between the caller's buffer and the spill
 * vector, and MD5 hex output.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <vector>

#include "base/wide_format.h"

namespace {

TEST(StringsTest, UTF8RoundTripsThroughWide) {
  const std::string samples[] = {"", "plain", "caf\xC3\xA9", "\xE8\xAE\xBE\xE7\xBD\xAE",
                                 "\xF0\x9F\x98\x80 emoji"};
  for (const std::string& utf8 : samples) {
    EXPECT_EQ(base::WideToUTF8(base::UTF8ToWide(utf8)), utf8);
  }
  // A four-byte UTF-8 sequence becomes a surrogate pair, which is two UTF-16 units.
  EXPECT_EQ(base::WideToUTF16(base::UTF8ToWide("\xF0\x9F\x98\x80")).size(), 2u);
  EXPECT_EQ(base::UTF16ToWide(u"a\U0001F600"), base::UTF8ToWide("a\xF0\x9F\x98\x80"));
}

TEST(StringsTest, InvalidUTF8BecomesReplacementCharacters) {
  struct Case {
    std::string input;
    std::wstring expected;
  };
  const Case cases[] = {
      {"a\xFF" "b", L"a\xFFFD" L"b"},           // byte never valid
      {"\xC3", L"\xFFFD"},                       // truncated sequence
      {"\xC0\xAF", L"\xFFFD\xFFFD"},             // overlong encoding of '/'
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},   // encoded surrogate
      {"\xE2\x82x", L"\xFFFD\xFFFD" L"x"},       // continuation missing
  };
  // Each invalid byte becomes its own replacement character, so the three-byte encoded surrogate
  // gives three and the overlong pair gives two.
  for (const Case& c : cases) EXPECT_EQ(base::UTF8ToWide(c.input), c.expected) << c.input;
}

TEST(StringsTest, UnpairedSurrogatesInUTF16BecomeReplacementCharacters) {
  const char16_t lone_high[] = {u'a', 0xD800, u'b', 0};
  // The round trip through wide shows that a lone high surrogate is replaced, which comes out as
  // three UTF-8 bytes.
  EXPECT_EQ(base::WideToUTF8(base::UTF16ToWide(lone_high)), "a\xEF\xBF\xBD" "b");
}

TEST(StringsTest, AppendWideAsUTF8KeepsWhatIsThereAndConvertsMixedRuns) {
  struct Case {
    std::string before;
    std::wstring wide;
    std::string expected;
  };
  const Case cases[] = {
      {"x", L"", "x"},
      {"x ", L"ab\u00e9cd", "x ab\xC3\xA9" "cd"},
      {"", L"\u00e9\u00e9", "\xC3\xA9\xC3\xA9"},
      {"", std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, "a\xEF\xBF\xBD" "b"},
      {"", std::wstring{L'a', static_cast<wchar_t>(0xD800)}, "a\xEF\xBF\xBD"},
      {"t ", L"\U0001F600z", "t \xF0\x9F\x98\x80z"},
  };
  for (const Case& c : cases) {
    std::string out = c.before;
    base::AppendWideAsUTF8(c.wide, &out);
    EXPECT_EQ(out, c.expected);
    // The second check shows that AppendWideAsUTF8 produces the same bytes as WideToUTF8, only
    // placed after what the string already held; a trailing lone surrogate is replaced as well.
    EXPECT_EQ(base::WideToUTF8(c.wide), c.expected.substr(c.before.size()));
  }
}

TEST(StringsTest, StringToIntReadsWholeNumbersAndReportsTheRest) {
  struct Case {
    std::string input;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"8080", true, 8080},       {"-12", true, -12},          {"+7", true, 7},
      {"", false, 0},             {"abc", false, 0},           {"12abc", false, 12},
      {" 1", false, 0},           {"2147483647", true, 2147483647},
      {"2147483648", false, 2147483647}, {"-2147483648", true, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    // The -99 sentinel shows that every case writes the output: failures store 0 or the number
    // read before the first bad character, leading whitespace fails, and overflow stores INT_MAX
    // while still reporting false.
    int value = -99;
    EXPECT_EQ(base::StringToInt(c.input, &value), c.ok) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
  }
}

TEST(StringsTest, WideStringPrintfFormatsWideArgumentsAndGrows) {
  EXPECT_EQ(base::StringPrintf(L"%ls, %d, %ls", L"CSDKService::Init", 25, L""),
            L"CSDKService::Init, 25, ");
  std::wstring long_text(5000, L'x');
  // 5000 units exceed any small first buffer, so formatting has to grow; 5002 counts the two
  // brackets.
  EXPECT_EQ(base::StringPrintf(L"[%ls]", long_text.c_str()).size(), 5002u);
  EXPECT_EQ(base::StringPrintf("%s=%d", "port", 80), "port=80");
}

// This variadic wrapper lets the test hand FormatWideInto a va_list.
std::wstring_view FormatInto(std::wstring_view prefix, wchar_t* first, size_t first_size,
                             std::vector<wchar_t>& spill, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring_view text = base::FormatWideInto(prefix, first, first_size, spill, format, args);
  va_end(args);
  return text;
}

// The first buffer is used while prefix, text and terminator fit; past that the whole
// text, prefix included, is in the spill buffer.
TEST(StringsTest, FormatWideIntoUsesTheFirstBufferWhileTheTextFits) {
  struct Case {
    std::wstring_view prefix;
    size_t text_length;
    bool in_first;
  };
  const Case cases[] = {
      {L"", 0, true},         {L"", 7, true},        {L"", 8, false},  {L"ab, ", 3, true},
      {L"ab, ", 4, false},    {L"12345678", 0, false}, {L"ab, ", 5000, false},
  };
  for (const Case& c : cases) {
    // Eight units hold at most seven of text plus the terminator, so a total of 7 fits and 8
    // spills; a prefix as long as the buffer spills even with empty text.
    wchar_t first[8];
    std::vector<wchar_t> spill;
    const std::wstring text(c.text_length, L'x');
    const std::wstring_view result = FormatInto(c.prefix, first, std::size(first), spill, L"%ls", text.c_str());
    EXPECT_EQ(result, std::wstring(c.prefix) + text) << std::wstring(c.prefix) << L" + " << c.text_length;
    EXPECT_EQ(result.data() == first, c.in_first) << std::wstring(c.prefix) << L" + " << c.text_length;
  }
}

TEST(StringsTest, MD5StringIsLowerCaseHex) {
  // Fixed inputs with their expected digests, which the helper must return as lowercase hex.
  EXPECT_EQ(base::MD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(base::MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(base::MD5String("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
