#pragma once

// A message body as JSON, decoded as the record that its interface, method and call type
// name, with the library's own record declarations. JSON texts inside a record are
// expanded; secrets are shown by their length unless asked for.

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wiredump {

struct BodyOptions {
  bool showSecrets = false;
};

struct DecodedBody {
  const char* record = nullptr;  // null when no record is known for the names
  nlohmann::ordered_json fields;  // the record's fields, when it unpacked
  int packCode = 0;              // the codec's status; not 0: `fields` is empty
};

DecodedBody DecodeBody(std::string_view _interface, std::string_view _method, uint8_t callType,
                       std::string_view body, const BodyOptions& options);

// Lower-case hex of `bytes`.
std::string Hex(std::string_view bytes);

// Why the codec refused: the name of a PACK_ status.
const char* PackCodeName(int code);

}  // namespace wiredump
