#pragma once

// What one client connection carried, written as it happens for reading with wiredump:
// in FOLDER, conn-N.up (client to gateway), conn-N.down (gateway to client) and
// conn-N.key (the session key in hex, once settled). N counts connections from 1.

#include <fstream>
#include <string>
#include <string_view>

namespace gateway {

class CaptureFiles {
 public:
  CaptureFiles(const std::string& folder, int connection);
  CaptureFiles(const CaptureFiles&) = delete;
  CaptureFiles& operator=(const CaptureFiles&) = delete;

  void Received(std::string_view bytes);
  void Sent(std::string_view bytes);
  void SessionKey(std::string_view key);

 private:
  const std::string stem_;
  std::ofstream up_;
  std::ofstream down_;
};

}  // namespace gateway
