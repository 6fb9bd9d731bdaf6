/*
 * Checks the frame header codec and the frame builder against fixed bytes. A frame is a length
 * varint, then a header of sum16, flags, sessionId and a check byte, then the payload. UnpackData
 * reads only what follows the length, so each test sets header.length first, as a reader would
 * after taking the length off the stream. Parse splits built frames the same way, and the
 * FrameBuilder tests use it to see when a payload is compressed or encrypted and which bytes the
 * sum covers.
 */
#include "nexa/frame_header.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/compress.h"
#include "nexa/frame_builder.h"
#include "velkor/tests/codec/hex.h"

namespace nexalib {
namespace {

using codec_test::Hex;
using codec_test::ToHex;

// 20 bytes whose sum is 564 (0x234).
std::string TwentyBytesSumming564() { return std::string(19, '\x1C') + '\x20'; }

TEST(FrameHeader, MatchesTheWorkedExample) {
  const std::string plain = TwentyBytesSumming564();
  const std::string frame = BuildFrame(3, plain, false, "");
  // 0x19 is 25, the five header bytes plus the 20-byte payload; B4 04 is the varint of sum16
  // 0x234, 00 the flags and 03 the sessionId.
  EXPECT_EQ(ToHex(frame.substr(0, 6)), "19 B4 04 00 03 AA");
  EXPECT_EQ(frame.substr(6), plain);

  FrameHeader header;
  header.length = 0x19;
  ASSERT_EQ(header.UnpackData(std::string_view(frame).substr(1)), codec::PACK_OK);
  EXPECT_EQ(header.sum16, 0x234);
  EXPECT_EQ(header.flags, 0);
  EXPECT_EQ(header.sessionId, 3);
  EXPECT_EQ(header.ReadPosition(), 5u);
}

// The check byte is the XOR of the shortest varint of the length and every header byte before it:
// 19^B4^04^00^03 gives AA, while length 0x18 with the same bytes gives AB, so a header read under
// the wrong length fails. For 300, the varint AC 02 XORed with 00 00 FF FF FF FF 0F gives A1.
TEST(FrameHeader, ChecksTheXorOverTheShortestLength) {
  const struct {
    const char* name;
    uint32_t length;
    const char* afterLength;
    int result;
  } cases[] = {
      {"example", 0x19, "B4 04 00 03 AA", codec::PACK_OK},
      {"wrong check byte", 0x19, "B4 04 00 03 AB", codec::PACK_INVALID_TYPE},
      {"length taken into the check", 0x18, "B4 04 00 03 AA", codec::PACK_INVALID_TYPE},
      {"two-byte length, five-byte sessionId", 300, "00 00 FF FF FF FF 0F A1", codec::PACK_OK},
      {"cut before the check byte", 0x19, "B4 04 00 03", codec::PACK_SHORT_DATA},
      {"nothing after the length", 0, "", codec::PACK_SHORT_DATA},
  };
  for (const auto& c : cases) {
    FrameHeader header;
    header.length = c.length;
    EXPECT_EQ(header.UnpackData(Hex(c.afterLength)), c.result) << c.name;
  }
}

TEST(FrameHeader, NegativeSessionIdTakesFiveBytesAndSurvives) {
  FrameHeader header;
  header.sessionId = -1;
  header.flags = kFrameEncrypted;
  std::string out = "x";
  // PackData writes the length varint and the header after what out already holds, and sets length
  // to the 8 header bytes plus the 10 given, 0x12; the check is 12^00^01^0F with the four FF
  // cancelling, which gives 1C.
  header.PackData(out, 10);
  EXPECT_EQ(ToHex(out), "78 12 00 01 FF FF FF FF 0F 1C");  // appended after what was there
  EXPECT_EQ(header.length, 0x12u);

  FrameHeader read;
  read.length = header.length;
  ASSERT_EQ(read.UnpackData(std::string_view(out).substr(2)), codec::PACK_OK);
  EXPECT_EQ(read.sessionId, -1);
  EXPECT_EQ(read.flags, kFrameEncrypted);
}

// Splits a built frame into its header and payload.
struct ParsedFrame {
  FrameHeader header;
  std::string payload;
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void, so a failure is reported and parsing goes on.
ParsedFrame Parse(const std::string& frame) {
  codec::PackStream lengthReader;
  lengthReader.BindSource(frame);
  ParsedFrame parsed;
  EXPECT_EQ(codec::PackStream::CatchUnpackErrors(
                [&] { parsed.header.length = static_cast<uint32_t>(lengthReader.GetVarint()); }),
            codec::PACK_OK);
  const std::string afterLength = frame.substr(lengthReader.ReadPosition());
  EXPECT_EQ(afterLength.size(), parsed.header.length);
  EXPECT_EQ(parsed.header.UnpackData(afterLength), codec::PACK_OK);
  parsed.payload = afterLength.substr(parsed.header.ReadPosition());
  return parsed;
}

TEST(FrameBuilder, OffersOnlyPayloadsAbove128BytesToCompression) {
  const std::string exact(128, 'a');
  const ParsedFrame kept = Parse(BuildFrame(1, exact, false, ""));
  EXPECT_EQ(kept.header.flags, 0);
  EXPECT_EQ(kept.payload, exact);
  EXPECT_EQ(kept.header.sum16, Sum16(exact));

  const ParsedFrame compressed = Parse(BuildFrame(1, std::string(129, 'a'), false, ""));
  EXPECT_EQ(compressed.header.flags, kFrameCompressed);
  // 81 01 is the varint of 129.
  EXPECT_EQ(compressed.payload.substr(0, 2), Hex("81 01")) << "the plain length comes first";
  EXPECT_LT(compressed.payload.size(), 40u);
  // For a compressed frame the sum covers the deflated bytes that travel, whereas for an encrypted
  // frame it covers the payload before encryption.
  EXPECT_EQ(compressed.header.sum16, Sum16(compressed.payload));
  EXPECT_EQ(compressed.header.sessionId, 1);
}

// `size` bytes drawn from the first `alphabet` byte values.
std::string RandomBytes(size_t size, int alphabet) {
  // The fixed seed gives the same bytes on every run and every call, so two calls of one size
  // return the same string.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(pick(random));
  return bytes;
}

// Payloads that deflate cannot shorten go as they are, saving its cost; every other one
// is compressed and comes out shorter.
TEST(FrameBuilder, SendsAsTheyAreOnlyPayloadsThatDeflateCannotShorten) {
  std::string text;
  while (text.size() < 600) text += "user=alice@example.com;device=desktop-7;lang=en-GB;";
  std::string hexToken;
  for (char c : RandomBytes(400, 16)) hexToken += "0123456789abcdef"[static_cast<int>(c)];
  const struct {
    const char* name;
    std::string plain;
    bool compressed;
  } cases[] = {
      {"random bytes, just above the limit", RandomBytes(129, 256), false},
      {"random bytes, 256", RandomBytes(256, 256), false},
      {"random bytes, 64 KiB", RandomBytes(64 * 1024, 256), false},
      {"one byte value", std::string(129, 'a'), true},
      {"record text", text, true},
      {"hex token", hexToken, true},
      {"random bytes over half the values", RandomBytes(2048, 128), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedFrame frame = Parse(BuildFrame(2, c.plain, false, ""));
    EXPECT_EQ(frame.header.flags, c.compressed ? kFrameCompressed : 0);
    if (c.compressed) {
      EXPECT_LT(frame.payload.size(), c.plain.size());
    } else {
      EXPECT_EQ(frame.payload, c.plain);
      std::string deflated;
      // Each payload sent unchanged is also deflated directly, so the builder's choice is checked
      // against deflate's real output.
      ASSERT_TRUE(net::Compress(c.plain, deflated));
      EXPECT_GE(deflated.size(), c.plain.size()) << "deflate would not have shortened it";
    }
  }
}

TEST(FrameBuilder, EncryptsOrFailsWithoutUsableKey) {
  const std::string plain = TwentyBytesSumming564();
  const ParsedFrame encrypted = Parse(BuildFrame(7, plain, true, std::string(16, 'k')));
  EXPECT_EQ(encrypted.header.flags, kFrameEncrypted);
  EXPECT_EQ(encrypted.header.sum16, 0x234) << "the sum covers the payload before encryption";
  // With an empty key BuildFrame returns an empty string instead of a plain frame.
  EXPECT_EQ(BuildFrame(7, plain, true, ""), "");
}

}  // namespace
}  // namespace nexalib
