#include "tools/wiredump/stream_input.h"

#include <cctype>

#include <boost/algorithm/hex.hpp>

namespace wiredump {

std::optional<std::string> FromHexText(std::string_view text) {
  std::string digits;
  for (unsigned char c : text) {
    if (std::isspace(c)) continue;
    if (!std::isxdigit(c)) return std::nullopt;
    digits += static_cast<char>(c);
  }
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  boost::algorithm::unhex(digits, std::back_inserter(bytes));  // cannot throw: checked above
  return bytes;
}

std::optional<std::string> StreamBytes(std::string_view text, InputFormat format) {
  switch (format) {
    case InputFormat::kRaw: return std::string(text);
    case InputFormat::kHex: return FromHexText(text);
    case InputFormat::kAuto: break;
  }
  // A frame stream always holds bytes outside the hex digits and whitespace (its check
  // bytes and varints), so a text of nothing else is hex.
  std::optional<std::string> bytes = FromHexText(text);
  return bytes && !bytes->empty() ? bytes : std::optional<std::string>(std::string(text));
}

}  // namespace wiredump
