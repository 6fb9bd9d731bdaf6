/*
 * Drives FrameReader with built and hand-made byte streams and records what its sink delivers. The
 * fixture's sink appends a Message to received_ and then runs on_message_, so a test can call back
 * into the reader from inside the sink. Feed accepts any split of the stream. The tests check that
 * frames arrive once and in order, that one-byte zero lengths are keepalives, that a bad frame is
 * dropped while later ones still arrive, that lengths above 16 MiB break the stream, and that
 * plain frames pass only as SetPlainFrames allows.
 */
#include "nexa/frame_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/crypto.h"
#include "nexa/frame_builder.h"
#include "nexa/frame_header.h"
#include "velkor/tests/codec/hex.h"

namespace nexalib {
namespace {

using codec_test::Hex;

// One delivered call as the sink sees it. The defaulted == lets whole vectors be compared, and
// PrintTo shows the body's size instead of its bytes, which can run to 100000.
struct Message {
  int32_t sessionId;
  std::string _interface;
  std::string _method;
  int callType;
  int64_t seqId;
  std::string body;
  bool operator==(const Message&) const = default;
  friend void PrintTo(const Message& m, std::ostream* out) {
    *out << m.sessionId << " " << m._interface << "/" << m._method << " type " << m.callType
         << " seq " << m.seqId << " body of " << m.body.size();
  }
};

const std::string kKey(16, 'K');

std::string Plain(const Message& m) {
  RpcEnvelope envelope;
  envelope._interface = m._interface;
  envelope._method = m._method;
  envelope.callType = static_cast<uint8_t>(m.callType);
  envelope.seqId = m.seqId;
  return PackMessage(envelope, m.body);
}

// Uses kKey, the key the fixture gives the reader, so encrypted frames built here decrypt.
std::string Frame(const Message& m, bool encrypt = false) {
  return BuildFrame(m.sessionId, Plain(m), encrypt, kKey);
}

// A frame around `payload` with the given flags, header built by hand.
std::string RawFrame(std::string_view payload, uint8_t flags) {
  // sum16 is taken over the payload exactly as given, so a test can set the compressed or
  // encrypted flag on bytes that were never transformed; sessionId stays at its default, which
  // reads back as 0.
  FrameHeader header;
  header.flags = flags;
  header.sum16 = Sum16(payload);
  std::string frame;
  header.PackData(frame, payload.size());
  frame.append(payload);
  return frame;
}

class FrameReaderTest : public ::testing::Test {
 protected:
  FrameReaderTest()
      : reader_([this](int32_t sessionId, const RpcEnvelope& e, std::string_view body) {
          received_.push_back({sessionId, e._interface, e._method, e.callType, e.seqId,
                               std::string(body)});
          if (on_message_) on_message_();
        }) {
    reader_.SetSessionKey(kKey);
  }

  // An ASSERT inside a helper returns only from the helper, so a failing Feed is reported but the
  // test goes on.
  void FeedOk(std::string_view bytes) { ASSERT_EQ(reader_.Feed(bytes), FeedResult::kOk); }

  FrameReader reader_;
  std::vector<Message> received_;
  std::function<void()> on_message_;
};

const Message kRequest{3, "NexaCore", "exchangeKey", kCallRequest, 4, "body"};
// The 300-byte body is above the builder's 128-byte limit, so kPush's frame goes compressed.
const Message kPush{9, "SC", "renewLoginSession", kCallNotify, 0, std::string(300, 'p')};

TEST_F(FrameReaderTest, SkipsKeepalivesAndDeliversFramesInOrder) {
  int keepalives = 0;
  reader_.SetKeepaliveSink([&] { ++keepalives; });
  // Each lone 00 is a zero length and counts as a keepalive: three before the frames and one after
  // them make 4.
  FeedOk(Hex("00 00 00") + Frame(kRequest) + Frame(kPush) + Hex("00"));
  EXPECT_EQ(received_, (std::vector<Message>{kRequest, kPush}));
  EXPECT_EQ(reader_.BufferedBytes(), 0u);
  EXPECT_EQ(keepalives, 4);

  // One right behind the end of a frame that came in two reads.
  const std::string frame = Frame(kRequest);
  FeedOk(frame.substr(0, 5));
  // The 00 right behind the frame's second half is the fifth keepalive and must not be read as
  // part of the frame.
  FeedOk(frame.substr(5) + Hex("00"));
  EXPECT_EQ(keepalives, 5);
  EXPECT_EQ(received_.size(), 3u);
}

TEST_F(FrameReaderTest, DeliversASplitFrameOnceWhenItsLastByteArrives) {
  const std::string bytes = Frame(kRequest) + Frame(kPush, true);
  const size_t firstEnd = Frame(kRequest).size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    FeedOk(bytes.substr(i, 1));
    // The first frame arrives with byte firstEnd - 1, when i + 1 equals firstEnd; the second
    // arrives only with the final byte.
    EXPECT_EQ(received_.size(), i + 1 < firstEnd ? 0u : i + 1 < bytes.size() ? 1u : 2u) << i;
  }
  EXPECT_EQ(received_, (std::vector<Message>{kRequest, kPush}));

  // A read that ends one frame and starts the next.
  received_.clear();
  FeedOk(bytes.substr(0, firstEnd + 3));
  FeedOk(bytes.substr(firstEnd + 3));
  EXPECT_EQ(received_, (std::vector<Message>{kRequest, kPush}));
}

TEST_F(FrameReaderTest, DecryptsAndDecompresses) {
  // kNone refuses every plain frame, so these are delivered only because each is encrypted.
  reader_.SetPlainFrames(PlainFrames::kNone);
  const Message big{1, "LogonProxy", "login", kCallResponse, 77, std::string(100000, 'z')};
  FeedOk(Frame(big, true) + Frame(kPush, true) + Frame(kRequest, true));
  EXPECT_EQ(received_, (std::vector<Message>{big, kPush, kRequest}));
}

// The builder compresses only above its limit, but a peer may compress anything: a
// short compressed payload reads the same.
TEST_F(FrameReaderTest, DecompressesAPayloadShorterThanTheBuildersLimit) {
  const Message small{0, "LogonProxy", "login", kCallResponse, 5, "short"};
  const std::string compressed = CompressedPayload(Plain(small));
  ASSERT_FALSE(compressed.empty());
  FeedOk(RawFrame(compressed, kFrameCompressed));
  EXPECT_EQ(received_, (std::vector<Message>{small}));
}

TEST_F(FrameReaderTest, DeliversPlainFramesOnlyAsItsSettingAllows) {
  const Message exchanged{0, "NexaCore", "exchangeKey", kCallResponse, 0, "key"};
  const Message reconnected{0, "NexaCore", "reconnect", kCallResponse, 1, "ok"};
  const Message controlRequest{0, "NexaCore", "exchangeKey", kCallRequest, 2, "key"};
  const Message answer{1, "Echo", "echo", kCallResponse, 3, "injected"};
  const Message bigPush{1, "App", "news", kCallNotify, 0, std::string(500, 'n')};  // compressed
  const std::vector<Message> plain = {exchanged, reconnected, controlRequest, answer, bigPush};
  // Of the five plain frames, kControlAnswers passes only the NexaCore exchangeKey and reconnect
  // responses; the exchangeKey request on the same interface is dropped.
  const struct {
    const char* name;
    PlainFrames setting;
    std::vector<Message> delivered;
  } cases[] = {
      {"all", PlainFrames::kAll, plain},
      {"control answers", PlainFrames::kControlAnswers, {exchanged, reconnected}},
      {"none", PlainFrames::kNone, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reader_.SetPlainFrames(c.setting);
    received_.clear();
    std::string bytes;
    for (const Message& m : plain) bytes += Frame(m) + Hex("00");
    bytes += Frame(answer, true);  // encrypted frames pass whatever the setting
    FeedOk(bytes);
    std::vector<Message> expected = c.delivered;
    expected.push_back(answer);
    EXPECT_EQ(received_, expected);
  }
}

TEST_F(FrameReaderTest, UnwrapsTheWrappedPair) {
  // zq with s is the pair whose body is a wrapped string, which the reader unwraps before
  // delivery.
  const Message wrapped{2, "zq", "s", kCallNotify, 0, WrapBody("inner")};
  const Message broken{2, "zq", "s", kCallNotify, 0, "not a record"};
  FeedOk(Frame(wrapped) + Frame(broken));
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[0].body, "inner");
  EXPECT_EQ(received_[1].body, "") << "a failed unwrap still delivers, with an empty body";
}

TEST_F(FrameReaderTest, DeliversAnInterfaceOnlyEnvelopeAsNotification) {
  // 01 is the field count and 40 02 69 66 the interface "if"; the bytes after the envelope become
  // the body.
  FeedOk(RawFrame(Hex("01 40 02 69 66") + "rest", 0));
  EXPECT_EQ(received_, (std::vector<Message>{{0, "if", "", kCallNotify, 0, "rest"}}));
}

// Each bad frame is followed by a good one, which must still arrive.
TEST_F(FrameReaderTest, DropsBadFramesAndReadsOn) {
  std::string wrongCheck = Frame(kRequest);
  wrongCheck[5] ^= 0x01;
  std::string tampered = Frame(kRequest, true);
  ASSERT_FALSE(tampered.empty());
  // Flipping the last ciphertext byte must make decryption fail rather than deliver altered bytes.
  tampered.back() ^= 0x01;
  FrameReader otherKey([](int32_t, const RpcEnvelope&, std::string_view) {});
  const std::string plainRequest = Plain(kRequest);
  // Every case is followed by a good kPush frame, and Feed must still return kOk, so a bad frame
  // costs only itself. 80 00 is zero written in two bytes and is read as an empty frame that is
  // dropped, not as a keepalive.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"two-byte zero length is not a keepalive", Hex("80 00")},
      {"header does not fit", Hex("02 00 00")},
      {"wrong check byte", wrongCheck},
      {"tampered ciphertext", tampered},
      {"encrypted under another key", BuildFrame(3, plainRequest, true, std::string(16, 'x'))},
      {"encrypted flag on plain bytes", RawFrame(plainRequest, kFrameEncrypted)},
      {"compressed flag on plain bytes", RawFrame(plainRequest, kFrameCompressed)},
      {"compressed flag without length", RawFrame("", kFrameCompressed)},
      {"envelope that does not unpack", RawFrame(Hex("00"), 0)},
      {"empty payload", RawFrame("", 0)},
  };
  for (const auto& c : cases) {
    received_.clear();
    FeedOk(c.bytes + Frame(kPush));
    EXPECT_EQ(received_, (std::vector<Message>{kPush})) << c.name;
  }
}

TEST_F(FrameReaderTest, ReportsABrokenStreamForLengthsAboveTheCap) {
  // 81 80 80 08 is 1 + (8 << 21), one byte over 16 MiB.
  const std::string declaredTooLong = Hex("81 80 80 08");  // 16 MiB + 1
  const std::string endlessLength(10, '\x80');
  const std::string inflatesTooFar = Hex("81 80 80 08") + "junk";  // uncompressed length 16 MiB + 1
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"frame length", declaredTooLong},
      {"length varint that does not end", endlessLength},
      {"uncompressed length", RawFrame(inflatesTooFar, kFrameCompressed)},
      {"uncompressed length, encrypted",
       RawFrame(net::AesEncode(kKey, inflatesTooFar), kFrameEncrypted | kFrameCompressed)},
  };
  for (const auto& c : cases) {
    received_.clear();
    // kRequest ahead of the bad bytes is delivered. The reader then drops its buffer and the rest
    // of the read, so kPush never arrives.
    EXPECT_EQ(reader_.Feed(Frame(kRequest) + c.bytes + Frame(kPush)), FeedResult::kBrokenStream)
        << c.name;
    EXPECT_EQ(received_, (std::vector<Message>{kRequest})) << c.name;
    EXPECT_EQ(reader_.BufferedBytes(), 0u) << c.name;
  }
}

TEST_F(FrameReaderTest, WaitsForAFrameOfTheLargestLength) {
  // 80 80 80 08 is 8 << 21, exactly 16 MiB, so the reader keeps waiting: four length bytes plus
  // "x" make 5 buffered.
  FeedOk(Hex("80 80 80 08") + "x");  // exactly 16 MiB declared
  EXPECT_EQ(reader_.BufferedBytes(), 5u);
  // Inside a pending frame the 00 is payload, not a keepalive, so the buffer grows to 6.
  FeedOk(Hex("00"));
  EXPECT_EQ(reader_.BufferedBytes(), 6u);
  EXPECT_TRUE(received_.empty());
}

TEST_F(FrameReaderTest, SinkMayResetOrChangeTheKeyMidStream) {
  on_message_ = [this] { reader_.SetSessionKey(std::string(16, 'n')); };
  const std::string underNewKey = BuildFrame(kPush.sessionId, Plain(kPush), true, std::string(16, 'n'));
  // The sink switches keys after kRequest, and the next frame in the same Feed must decrypt under
  // the new key.
  FeedOk(Frame(kRequest, true) + underNewKey);
  EXPECT_EQ(received_, (std::vector<Message>{kRequest, kPush}));

  received_.clear();
  reader_.SetSessionKey(kKey);
  on_message_ = [this] { reader_.Reset(); };
  const std::string partial = Frame(kPush).substr(0, 10);
  // A Reset from inside the sink discards kPush and the partial frame that came in the same read.
  FeedOk(Frame(kRequest) + Frame(kPush) + partial);
  EXPECT_EQ(received_, (std::vector<Message>{kRequest})) << "the reset stops the rest";
  EXPECT_EQ(reader_.BufferedBytes(), 0u);

  // The same from a buffered partial frame.
  received_.clear();
  const std::string request = Frame(kRequest);
  FeedOk(request.substr(0, 4));
  FeedOk(request.substr(4) + Frame(kPush));
  EXPECT_EQ(received_, (std::vector<Message>{kRequest}));
  EXPECT_EQ(reader_.BufferedBytes(), 0u);
}

}  // namespace
}  // namespace nexalib
