#include "tools/wiredump/stream_decoder.h"

#include <utility>

#include "net/compress.h"
#include "net/crypto.h"
#include "velkor/codec/pack_stream.h"
#include "velkor/codec/pack_types.h"

namespace wiredump {
namespace {

using Json = nlohmann::ordered_json;

// A 64-bit varint never needs more.
constexpr size_t kMaxVarintBytes = 10;

const char* CallTypeName(uint8_t callType) {
  switch (callType) {
    case nexalib::kCallRequest: return "request";
    case nexalib::kCallResponse: return "response";
    case nexalib::kCallNotify: return "notify";
    default: return "unknown";
  }
}

// The varint at the head of `data`: its value, and its size (0 when it does not end there).
uint64_t HeadVarint(std::string_view data, size_t& size) {
  size = 0;
  codec::PackStream reader;
  reader.BindSource(data.substr(0, kMaxVarintBytes));
  uint64_t value = 0;
  if (codec::PackStream::CatchUnpackErrors([&] { value = reader.GetVarint(); }) == codec::PACK_OK) {
    size = reader.ReadPosition();
  }
  return value;
}

}  // namespace

StreamDecoder::StreamDecoder(std::string sessionKey, BodyOptions options)
    : session_key_(std::move(sessionKey)),
      options_(options),
      reader_([this](int32_t sessionId, const nexalib::RpcEnvelope& envelope, std::string_view body) {
        delivered_ = Delivered{sessionId, envelope, std::string(body)};
      }) {
  reader_.SetSessionKey(session_key_);
  reader_.SetKeepaliveSink([this] { keepalive_ = true; });
}

std::vector<Json> StreamDecoder::Decode(std::string_view stream) {
  std::vector<Json> items;
  size_t pos = 0;
  while (pos < stream.size()) {
    const std::string_view rest = stream.substr(pos);
    size_t lengthSize = 0;
    const uint64_t length = HeadVarint(rest, lengthSize);
    if (lengthSize == 0) {
      items.push_back({{"offset", pos}, {"incomplete", "the stream ends inside a length field"},
                       {"hex", Hex(rest)}});
      break;
    }
    if (length > nexalib::kMaxFrameLength) {
      items.push_back({{"offset", pos},
                       {"broken", "declared length " + std::to_string(length) +
                                      " is above the reader's limit; the channel closes here"}});
      break;
    }
    if (rest.size() - lengthSize < length) {
      items.push_back({{"offset", pos},
                       {"incomplete", "a frame of " + std::to_string(length) + " bytes, " +
                                          std::to_string(rest.size() - lengthSize) + " captured"}});
      break;
    }
    const size_t used = lengthSize + static_cast<size_t>(length);
    items.push_back(Frame(pos, rest.substr(0, used), lengthSize, static_cast<uint32_t>(length)));
    pos += used;
  }
  return items;
}

Json StreamDecoder::Frame(size_t offset, std::string_view bytes, size_t lengthSize, uint32_t length) {
  delivered_.reset();
  keepalive_ = false;
  // One frame at a time, so that whatever the reader delivers belongs to this one.
  (void)reader_.Feed(bytes);
  if (keepalive_) return {{"offset", offset}, {"keepalive", true}};

  Json item = {{"offset", offset}};
  nexalib::FrameHeader header;
  header.length = length;
  const std::string_view afterLength = bytes.substr(lengthSize);
  const int headerCode = header.UnpackData(afterLength);
  if (headerCode != codec::PACK_OK && headerCode != codec::PACK_INVALID_TYPE) {
    item["undecodable"] = {{"reason", std::string("header: ") + PackCodeName(headerCode)},
                           {"hex", Hex(bytes)}};
    return item;
  }
  item["header"] = {{"length", header.length},
                    {"sum16", header.sum16},
                    {"flags", header.flags},
                    {"encrypted", (header.flags & nexalib::kFrameEncrypted) != 0},
                    {"compressed", (header.flags & nexalib::kFrameCompressed) != 0},
                    {"sessionId", header.sessionId}};
  item["check"] = headerCode == codec::PACK_OK ? "ok" : "wrong check byte";
  const std::string_view payload = afterLength.substr(header.ReadPosition());

  std::string why;
  const std::optional<std::string> plain =
      headerCode == codec::PACK_OK ? Unseal(header, payload, why) : std::nullopt;
  if (plain) {
    // The byte sum covers the payload before encryption, compressed or not.
    const std::string summed =
        header.flags & nexalib::kFrameEncrypted ? net::AesDecode(session_key_, std::string(payload), false)
                                                : std::string(payload);
    item["sum16"] = nexalib::Sum16(summed) == header.sum16 ? "ok" : "mismatch";
  }
  if (delivered_) {
    AddMessage(item, *delivered_);
  } else {
    item["undecodable"] = {{"reason", headerCode == codec::PACK_OK ? Undelivered(header, payload)
                                                                   : "wrong check byte"},
                           {"hex", Hex(payload)}};
  }
  return item;
}

std::optional<std::string> StreamDecoder::Unseal(const nexalib::FrameHeader& header,
                                                 std::string_view payload, std::string& why) const {
  std::string plain(payload);
  if (header.flags & nexalib::kFrameEncrypted) {
    if (session_key_.empty()) {
      why = "encrypted, and no --key was given";
      return std::nullopt;
    }
    plain = net::AesDecode(session_key_, plain, false);
    if (plain.empty()) {
      why = "does not decrypt with the given key (another session's key, or damaged)";
      return std::nullopt;
    }
  }
  if (header.flags & nexalib::kFrameCompressed) {
    codec::PackStream lengthReader;
    lengthReader.BindSource(plain);
    uint64_t inflatedSize = 0;
    if (codec::PackStream::CatchUnpackErrors([&] { inflatedSize = lengthReader.GetVarint(); }) !=
        codec::PACK_OK) {
      why = "compressed, but the uncompressed length is unreadable";
      return std::nullopt;
    }
    if (inflatedSize > nexalib::kMaxFrameLength) {
      why = "uncompressed length " + std::to_string(inflatedSize) + " is above the reader's limit";
      return std::nullopt;
    }
    std::string inflated;
    if (!net::UnCompress(plain.substr(lengthReader.ReadPosition()),
                         static_cast<size_t>(inflatedSize) + 100, inflated)) {
      why = "compressed, but does not inflate";
      return std::nullopt;
    }
    plain = std::move(inflated);
  }
  return plain;
}

std::string StreamDecoder::Undelivered(const nexalib::FrameHeader& header,
                                       std::string_view payload) const {
  std::string why;
  const std::optional<std::string> plain = Unseal(header, payload, why);
  if (!plain) return why;
  nexalib::RpcEnvelope envelope;
  const int code = envelope.UnpackData(*plain);
  if (code != codec::PACK_OK) return std::string("envelope: ") + PackCodeName(code);
  return "dropped by the frame reader";
}

void StreamDecoder::AddMessage(Json& item, const Delivered& message) const {
  const nexalib::RpcEnvelope& envelope = message.envelope;
  item["envelope"] = {{"interface", envelope._interface},
                      {"method", envelope._method},
                      {"callType", CallTypeName(envelope.callType)},
                      {"seqId", envelope.seqId}};
  const DecodedBody body =
      DecodeBody(envelope._interface, envelope._method, envelope.callType, message.body, options_);
  if (body.record == nullptr) {
    item["body"] = {{"hex", Hex(message.body)}};
    return;
  }
  item["record"] = body.record;
  if (body.packCode == codec::PACK_OK) {
    item["body"] = body.fields;
  } else {
    item["undecodable"] = {{"reason", PackCodeName(body.packCode)}, {"hex", Hex(message.body)}};
  }
}

}  // namespace wiredump
