#include "tools/gateway/capture_files.h"

#include "tools/gateway/hex.h"

namespace gateway {

CaptureFiles::CaptureFiles(const std::string& folder, int connection)
    : stem_(folder + "/conn-" + std::to_string(connection)),
      up_(stem_ + ".up", std::ios::binary | std::ios::trunc),
      down_(stem_ + ".down", std::ios::binary | std::ios::trunc) {}

// Flushed at once: a capture is read while the gateway still runs.
void CaptureFiles::Received(std::string_view bytes) { up_.write(bytes.data(), bytes.size()).flush(); }

void CaptureFiles::Sent(std::string_view bytes) { down_.write(bytes.data(), bytes.size()).flush(); }

void CaptureFiles::SessionKey(std::string_view key) {
  std::ofstream(stem_ + ".key", std::ios::trunc) << ToHex(key) << "\n";
}

}  // namespace gateway
