/*
 * Loads test fixtures from NET_TEST_DATA_DIR as raw bytes; a missing file gives an empty string.
 * Also converts between bytes and lowercase hex.
 */
#include "net/tests/support/test_data.h"

#include <fstream>
#include <sstream>

namespace net::testing {

std::string ReadTestData(const std::string& name) {
  std::ifstream file(std::string(NET_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Reads two digits at a time and drops an odd final digit: "4a1" gives the single byte 0x4a.
  // std::stoi throws on a pair that is not hex.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    // The high nibble comes first, so byte 0xA5 becomes "a5".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

}  // namespace net::testing
