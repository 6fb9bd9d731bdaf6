#pragma once

// The captured bytes: a raw file as it is, or hex text (digits in pairs, any whitespace
// between them), told apart by their content unless the format is given.

#include <optional>
#include <string>
#include <string_view>

namespace wiredump {

enum class InputFormat { kAuto, kRaw, kHex };

// The bytes `text` stands for; nothing for hex text with an odd digit count or a
// character that is neither a hex digit nor whitespace.
std::optional<std::string> StreamBytes(std::string_view text, InputFormat format);

// Hex digits to bytes, whitespace ignored; nothing when anything else is there.
std::optional<std::string> FromHexText(std::string_view text);

}  // namespace wiredump
