// The decoder against frames that the library itself builds: every item kind, every reason
// a frame does not decode, and the records with their JSON texts expanded.
#include "tools/wiredump/stream_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nexa/control_records.h"
#include "nexa/frame_builder.h"
#include "nexa/frame_header.h"
#include "nexa/rpc_envelope.h"
#include "tools/wiredump/stream_input.h"
#include "unifiedauth/logon_records.h"

namespace wiredump {
namespace {

using Json = nlohmann::ordered_json;

const std::string kKey = "0123456789abcdef";

std::string Message(const char* _interface, const char* _method, uint8_t callType,
                    const std::string& body, int64_t seqId = 7) {
  nexalib::RpcEnvelope envelope;
  envelope._interface = _interface;
  envelope._method = _method;
  envelope.callType = callType;
  envelope.seqId = seqId;
  return nexalib::PackMessage(envelope, body);
}

std::string LoginRequest() {
  logon::LoginReq login;
  login.uid = "alice";
  login.token = "alice-secret";
  login.appKey = "COMM_host";
  login.deviceInfo = {{"umid", "device-1"}};
  // Padding above the compression threshold, so that the frame is compressed too.
  login.appVersion = std::string(200, 'v');
  return logon::PackRequest(login, logon::kRouteByUid);
}

std::string AuthDataAnswer() {
  logon::LogonResponse<logon::AuthDataRsp> answer;
  answer.body.type = "productsQuery";
  answer.body.data = R"({"phone":true,"phoneNo":"138****0000"})";
  std::string body;
  answer.PackData(body);
  return body;
}

std::vector<Json> DecodeStream(const std::string& stream, const std::string& key = kKey,
                               bool showSecrets = false) {
  StreamDecoder decoder(key, BodyOptions{showSecrets});
  return decoder.Decode(stream);
}

Json DecodeOne(const std::string& frame, const std::string& key = kKey) {
  const std::vector<Json> items = DecodeStream(frame, key);
  EXPECT_EQ(items.size(), 1u);
  return items.empty() ? Json() : items.front();
}

TEST(StreamDecoderTest, DecodesEachRecordByItsNamesAndCallType) {
  nexalib::ExchangeKeyReq exchange;
  exchange.encryptedClientKey = std::string("\x01\x02\xff", 3);
  std::string exchangeBody;
  exchange.PackData(exchangeBody);
  nexalib::DestroyVConnReq stop;
  stop.sessionId = 3;
  std::string stopBody;
  stop.PackData(stopBody);

  struct Case {
    const char* name;
    std::string frame;
    const char* record;
    const char* field;  // a JSON pointer into the body
    Json value;
  };
  const Case cases[] = {
      {"plaintext exchange", nexalib::BuildFrame(0, Message("NexaCore", "exchangeKey", 0, exchangeBody), false, ""),
       "ExchangeKeyReq", "/encryptedClientKey/hex", "0102ff"},
      {"encrypted, compressed login", nexalib::BuildFrame(5, Message("LogonProxy", "login", 0, LoginRequest()), true, kKey),
       "LoginReq", "/body/uid", "alice"},
      {"secret by its length", nexalib::BuildFrame(5, Message("LogonProxy", "login", 0, LoginRequest()), true, kKey),
       "LoginReq", "/body/tokenLength", 12},
      {"map field", nexalib::BuildFrame(5, Message("LogonProxy", "login", 0, LoginRequest()), true, kKey),
       "LoginReq", "/body/deviceInfo/umid", "device-1"},
      {"JSON text expanded", nexalib::BuildFrame(5, Message("LogonProxy", "queryAuthData", 1, AuthDataAnswer()), true, kKey),
       "AuthDataRsp", "/body/data/phoneNo", "138****0000"},
      {"virtual connection stop", nexalib::BuildFrame(3, Message("ScSession", "stop", 2, stopBody), true, kKey),
       "DestroyVConnReq", "/sessionId", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json item = DecodeOne(c.frame);
    EXPECT_EQ(item.value("check", ""), "ok");
    EXPECT_EQ(item.value("sum16", ""), "ok");
    EXPECT_EQ(item.value("record", ""), c.record);
    ASSERT_TRUE(item.contains("body")) << item.dump();
    EXPECT_EQ(item["body"].value(Json::json_pointer(c.field), Json()), c.value) << item.dump();
  }
}

TEST(StreamDecoderTest, ShowsSecretsOnlyWhenAsked) {
  const std::string frame =
      nexalib::BuildFrame(5, Message("LogonProxy", "login", 0, LoginRequest()), true, kKey);
  const Json item = DecodeStream(frame, kKey, /*showSecrets=*/true).at(0);
  EXPECT_EQ(item["body"]["body"]["token"], "alice-secret") << item.dump();
}

TEST(StreamDecoderTest, SaysWhyAFrameDoesNotDecode) {
  const std::string login =
      nexalib::BuildFrame(5, Message("LogonProxy", "login", 0, LoginRequest()), true, kKey);
  std::string wrongCheck = nexalib::BuildFrame(1, Message("Echo", "echo", 0, "x"), false, "");
  nexalib::FrameHeader header;
  header.length = static_cast<uint8_t>(wrongCheck[0]);
  ASSERT_EQ(header.UnpackData(std::string_view(wrongCheck).substr(1)), 0);
  char& check = wrongCheck[header.ReadPosition()];  // the header's last byte
  check = static_cast<char>(check ^ 0x5A);
  struct Case {
    const char* name;
    std::string frame;
    std::string key;
    const char* reason;
  };
  const Case cases[] = {
      {"no key", login, "", "no --key"},
      {"wrong key", login, "fedcba9876543210", "does not decrypt"},
      {"wrong check byte", wrongCheck, kKey, "wrong check byte"},
      {"body is not the record", nexalib::BuildFrame(5, Message("LogonProxy", "login", 1, "\x05"), false, ""),
       kKey, "PACK_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json item = DecodeOne(c.frame, c.key);
    ASSERT_TRUE(item.contains("undecodable")) << item.dump();
    EXPECT_NE(item["undecodable"]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << item.dump();
    EXPECT_FALSE(item["undecodable"]["hex"].get<std::string>().empty());
  }
}

TEST(StreamDecoderTest, WalksKeepalivesUnknownNamesAndTheStreamsEnd) {
  const std::string echo = nexalib::BuildFrame(2, Message("Echo", "echo", 0, "hi"), true, kKey);
  const std::string oversized = "\x80\x80\x80\x10";  // a declared length of 32 MiB
  const std::string stream = std::string(1, '\0') + echo + echo.substr(0, echo.size() - 3);
  const std::vector<Json> items = DecodeStream(stream);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], Json({{"offset", 0}, {"keepalive", true}}));
  EXPECT_EQ(items[1]["envelope"]["interface"], "Echo");
  EXPECT_EQ(items[1]["body"]["hex"], "6869");  // no record for these names: the bytes
  EXPECT_EQ(items[2]["offset"], 1 + echo.size());
  EXPECT_TRUE(items[2].contains("incomplete"));

  const std::vector<Json> broken = DecodeStream(oversized + echo);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(broken[0].contains("broken"));
}

TEST(StreamInputTest, ReadsHexTextAndRawBytesAlike) {
  const std::string frame = nexalib::BuildFrame(2, Message("Echo", "echo", 0, "hi"), false, "");
  std::string hexText;
  for (size_t i = 0; i < frame.size(); ++i) {
    hexText += Hex(frame.substr(i, 1)) + (i % 8 == 7 ? "\n" : " ");
  }
  EXPECT_EQ(StreamBytes(hexText, InputFormat::kAuto), frame);
  EXPECT_EQ(StreamBytes(frame, InputFormat::kAuto), frame);
  EXPECT_EQ(StreamBytes("abc", InputFormat::kHex), std::nullopt);
  EXPECT_EQ(StreamBytes("abc", InputFormat::kRaw), "abc");
}

}  // namespace
}  // namespace wiredump
