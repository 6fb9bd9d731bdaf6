// The readers of the JSON texts in second-factor answers: any text gives a record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "unifiedauth/logon_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)logon::ReadSecurityProduct(text);
  (void)logon::ReadSecurityGenCode(text);
  return 0;
}
