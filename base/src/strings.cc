/*
 * Converts text between UTF-8, UTF-16 and wide strings by decoding the input to code points and
 * encoding them again, with U+FFFD for malformed input. It also holds printf-style formatting and
 * strict int parsing. Wide strings are taken as UTF-16 when wchar_t is 2 bytes and as one code
 * point per unit otherwise, chosen at compile time. Wide formatting goes through FormatWideInto
 * with a 256-unit stack buffer.
 */
#include "base/strings.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <type_traits>
#include <vector>

#include "base/wide_format.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUTF16 = sizeof(wchar_t) == 2;

// Rejects the surrogate range D800–DFFF, which only UTF-16 pairs use, and anything above U+10FFFF.
bool IsValidScalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// Decodes one code point from UTF-8 at data[*index], advancing the index.
// Malformed or overlong sequences yield U+FFFD and consume one byte.
char32_t DecodeUTF8(std::string_view data, size_t* index) {
  // Reads each byte as unsigned so the range tests below also work where char is signed.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  unsigned char lead = byte(*index);
  int length;
  char32_t c;
  if (lead < 0x80) {
    ++*index;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    ++*index;
    return kReplacement;
  }
  // A sequence cut off by the end of data yields U+FFFD and skips only the lead, so the bytes
  // after it are decoded on their own.
  if (*index + length > data.size()) {
    ++*index;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(*index + i);
    if ((next & 0xC0) != 0x80) {
      ++*index;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // The smallest value each length may encode, indexed by length; E0 80 80 decodes to 0, which is
  // below 0x800, so it is rejected as overlong.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[length] || !IsValidScalar(c)) {
    ++*index;
    return kReplacement;
  }
  *index += length;
  return c;
}

// Callers pass only valid scalars or U+FFFD, so the output is at most four bytes; U+20AC, for
// example, gives E2 82 AC.
void AppendUTF8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one code point from UTF-16 units; unpaired surrogates yield U+FFFD.
template <typename Unit>
char32_t DecodeUTF16(const Unit* data, size_t size, size_t* index) {
  // The cast to char16_t keeps the low 16 bits, so each unit is read as a UTF-16 unit whatever the
  // signedness of Unit.
  char32_t first = static_cast<char16_t>(data[(*index)++]);
  if (first < 0xD800 || first > 0xDFFF) return first;
  // Only a high surrogate followed by a low one forms a pair: D83D DE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = U+1F600. A lone surrogate yields U+FFFD and consumes one unit.
  if (first <= 0xDBFF && *index < size) {
    char32_t second = static_cast<char16_t>(data[*index]);
    if (second >= 0xDC00 && second <= 0xDFFF) {
      ++*index;
      return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
  }
  return kReplacement;
}

template <typename String>
void AppendUTF16(char32_t c, String* out) {
  using Unit = typename String::value_type;
  if (c < 0x10000) {
    out->push_back(static_cast<Unit>(c));
  } else {
    // U+1F600 becomes 0xF600 here, which gives D83D and DE00.
    c -= 0x10000;
    out->push_back(static_cast<Unit>(0xD800 + (c >> 10)));
    out->push_back(static_cast<Unit>(0xDC00 + (c & 0x3FF)));
  }
}

// Calls `visit` with each code point of a wide string.
template <typename Visit>
void ForEachWideCodePoint(std::wstring_view wide, Visit visit) {
  for (size_t i = 0; i < wide.size();) {
    if constexpr (kWideIsUTF16) {
      visit(DecodeUTF16(wide.data(), wide.size(), &i));
    } else {
      char32_t c = static_cast<char32_t>(wide[i++]);
      // When a wide unit is a whole code point, a surrogate or a value above U+10FFFF is replaced
      // rather than passed on.
      visit(IsValidScalar(c) ? c : kReplacement);
    }
  }
}

void AppendWide(char32_t c, std::wstring* out) {
  if constexpr (kWideIsUTF16) {
    AppendUTF16(c, out);
  } else {
    out->push_back(static_cast<wchar_t>(c));
  }
}

template <typename Char>
bool ParseInt(std::basic_string_view<Char> input, int* output) {
  size_t i = 0;
  bool negative = false;
  // Accepts one optional sign and skips no whitespace, so " 5" fails.
  if (i < input.size() && (input[i] == '-' || input[i] == '+')) {
    negative = input[i] == '-';
    ++i;
  }
  size_t digits_start = i;
  long long value = 0;
  bool overflow = false;
  for (; i < input.size() && input[i] >= '0' && input[i] <= '9'; ++i) {
    value = value * 10 + (input[i] - '0');
    // Clamping at INT_MAX + 1 keeps long digit strings from overflowing long long, and still lets
    // INT_MIN, the negative of that value, parse exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) {
      overflow = true;
      value = static_cast<long long>(INT_MAX) + 1;
    }
  }
  if (negative) value = -value;
  // A positive INT_MAX + 1 clamps to INT_MAX. *output is written even on failure, with the clamped
  // or partial value.
  if (value > INT_MAX) {
    value = INT_MAX;
    overflow = true;
  }
  *output = static_cast<int>(value);
  // Fails on trailing non-digits, on no digits at all (empty input or a bare "-") and on overflow.
  return i == input.size() && i > digits_start && !overflow;
}

}  // namespace

// Text that fits in 256 units stays on the stack, otherwise it goes to spill; either way it is
// copied into the result.
std::wstring StringPrintV(const wchar_t* format, va_list args) {
  wchar_t first[256];
  std::vector<wchar_t> spill;
  return std::wstring(FormatWideInto({}, first, std::size(first), spill, format, args));
}

std::wstring StringPrintf(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring result = StringPrintV(format, args);
  va_end(args);
  return result;
}

std::string StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measures with a copy because vsnprintf consumes the va_list. The +1 leaves room for the
  // terminator vsnprintf writes, and that terminator is trimmed afterwards.
  int size = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result;
  // A size of zero or a formatting error (a negative size) gives an empty string.
  if (size > 0) {
    result.resize(static_cast<size_t>(size) + 1);
    vsnprintf(result.data(), result.size(), format, args);
    result.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return result;
}

std::string WideToUTF8(std::wstring_view wide) {
  std::string out;
  AppendWideAsUTF8(wide, &out);
  return out;
}

std::wstring UTF8ToWide(std::string_view utf8) {
  std::wstring out;
  // This reserve is enough: a 4-byte sequence gives at most two units and each bad byte gives one,
  // so there are never more units than bytes.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendWide(DecodeUTF8(utf8, &i), &out);
  return out;
}

std::string SysWideToUTF8(std::wstring_view wide) { return WideToUTF8(wide); }

void AppendWideAsUTF8(std::wstring_view wide, std::string* out) {
  using Unit = std::make_unsigned_t<wchar_t>;
  // One byte per unit is exact for ASCII; non-ASCII text makes the string grow past it.
  out->reserve(out->size() + wide.size());
  size_t i = 0;
  while (i < wide.size()) {
    // A run of ASCII is copied as it is. No ASCII unit is part of a surrogate pair, so
    // the runs between them decode exactly as the whole string would.
    size_t end = i;
    while (end < wide.size() && static_cast<Unit>(wide[end]) < 0x80) ++end;
    if (end > i) {
      size_t at = out->size();
      out->resize(at + (end - i));
      char* write = out->data() + at;
      for (size_t k = i; k < end; ++k) *write++ = static_cast<char>(wide[k]);
      i = end;
    }
    while (end < wide.size() && static_cast<Unit>(wide[end]) >= 0x80) ++end;
    ForEachWideCodePoint(wide.substr(i, end - i), [&](char32_t c) { AppendUTF8(c, out); });
    i = end;
  }
}

std::u16string WideToUTF16(std::wstring_view wide) {
  std::u16string out;
  // The reserve is only a hint: where a wide unit is a whole code point, one above U+FFFF becomes
  // two UTF-16 units.
  out.reserve(wide.size());
  ForEachWideCodePoint(wide, [&](char32_t c) { AppendUTF16(c, &out); });
  return out;
}

std::wstring UTF16ToWide(std::u16string_view utf16) {
  std::wstring out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size();) AppendWide(DecodeUTF16(utf16.data(), utf16.size(), &i), &out);
  return out;
}

bool StringToInt(std::string_view input, int* output) { return ParseInt(input, output); }
bool StringToInt(std::wstring_view input, int* output) { return ParseInt(input, output); }

}  // namespace base
