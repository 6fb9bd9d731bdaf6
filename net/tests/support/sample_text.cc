#include "net/tests/support/sample_text.h"

namespace net::testing {

// Builds JSON-like user records until there are at least size characters, then cuts to exactly
// size, so the text usually ends mid-record.
std::string JsonLikeText(std::size_t size) {
  std::string text = "[";
  for (int i = 0; text.size() < size; ++i) {
    // Precedence makes this 100000 plus (i*7919 mod 100000); i = 1 gives 107919.
    text += "{\"uid\":" + std::to_string(100000 + i * 7919 % 100000) +
            ",\"name\":\"user" + std::to_string(i) + "\",\"online\":" +
            (i % 3 == 0 ? "true" : "false") + ",\"tags\":[\"live\",\"chat\"]},";
  }
  text.resize(size);
  return text;
}

}  // namespace net::testing
