#pragma once

// Reads a captured byte stream of one direction frame by frame and describes every frame,
// keepalive and trailing fragment as one JSON object. What a frame carries comes from the
// library's own frame reader, so the decoder accepts exactly the frames the channel
// accepts; for a frame the reader drops, the same steps are retraced to say why.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "nexa/frame_header.h"
#include "nexa/frame_reader.h"
#include "tools/wiredump/record_json.h"

namespace wiredump {

class StreamDecoder {
 public:
  // `sessionKey` decrypts the encrypted frames; empty: they are shown undecrypted.
  StreamDecoder(std::string sessionKey, BodyOptions options);
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // Every item of `stream`, in order. A declared length above the reader's limit ends the
  // list: the channel drops the connection there.
  std::vector<nlohmann::ordered_json> Decode(std::string_view stream);

 private:
  struct Delivered {
    int32_t sessionId = 0;
    nexalib::RpcEnvelope envelope;
    std::string body;
  };

  nlohmann::ordered_json Frame(size_t offset, std::string_view bytes, size_t lengthSize,
                               uint32_t length);
  // Retraces the reader's steps on a frame's payload: the plain bytes (for the byte sum),
  // or nothing with `why` set.
  std::optional<std::string> Unseal(const nexalib::FrameHeader& header, std::string_view payload,
                                    std::string& why) const;
  std::string Undelivered(const nexalib::FrameHeader& header, std::string_view payload) const;
  // The envelope and the decoded body, added to the frame's `item`.
  void AddMessage(nlohmann::ordered_json& item, const Delivered& message) const;

  const std::string session_key_;
  const BodyOptions options_;
  nexalib::FrameReader reader_;
  std::optional<Delivered> delivered_;  // what the last Feed handed to the sink
  bool keepalive_ = false;
};

}  // namespace wiredump
