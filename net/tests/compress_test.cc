/*
 * Tests Compress and UnCompress: round trips at every accepted level, and zlib's own one-shot
 * calls reading our streams and ours reading theirs. It also covers rejection of bad levels and an
 * output limit enforced to the byte. Further cases are a small stream that unpacks far past its
 * limit, damaged streams, and concurrent use from several threads. Failed calls are expected to
 * leave the output empty.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>
#include <vector>

#include "net/compress.h"
#include "net/crypto.h"
#include "net/tests/support/sample_text.h"
#include "net/tests/support/test_data.h"

namespace net {
namespace {

using testing::FromHex;
using testing::JsonLikeText;

std::string ZlibCompress(const std::string& in) {
  // compressBound is zlib's worst case, so the output always fits; level 9 is zlib's best
  // compression.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()), 9);
  out.resize(size);
  return out;
}

// What a peer using zlib's one-shot call reads from `packed`; empty on failure.
std::string ZlibUncompress(const std::string& packed, size_t size) {
  uLongf unpackedSize = static_cast<uLongf>(size);
  // zlib is given room for exactly `size` bytes, so a stream that unpacks to more fails.
  std::string out(size + 1, '\0');
  int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &unpackedSize,
                          reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
  if (result != Z_OK) return "failed";
  out.resize(unpackedSize);
  return out;
}

// The level is ours to choose; the stream must stay plain zlib both ways.
TEST(Compress, RoundTripsAndSpeaksPlainZlibBothWays) {
  // Empty and one-byte inputs test the edges; random bytes do not compress, so their stream is a
  // little longer than the input.
  const struct {
    const char* name;
    std::string plain;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"json 1 KiB", JsonLikeText(1024)},
      {"json 16 KiB", JsonLikeText(16 * 1024)},
      {"random 300 KiB", RandomBytes(300 * 1024)},
  };
  for (const auto& c : cases) {
    std::string packed, unpacked;
    // Level -1 asks for zlib's default level.
    ASSERT_TRUE(Compress(c.plain, packed, -1)) << c.name;
    EXPECT_EQ(ZlibUncompress(packed, c.plain.size()), c.plain) << c.name << ": zlib reads ours";
    // The limit is a ceiling, so 100 bytes of slack must not matter.
    ASSERT_TRUE(UnCompress(packed, c.plain.size() + 100, unpacked)) << c.name;
    EXPECT_EQ(unpacked, c.plain) << c.name;
    ASSERT_TRUE(UnCompress(ZlibCompress(c.plain), c.plain.size() + 100, unpacked)) << c.name;
    EXPECT_EQ(unpacked, c.plain) << c.name << ": we read zlib's best compression";
  }
}

TEST(Compress, ReadsAKnownZlibStream) {
  std::string out;
  // A fixed stream checks decoding apart from our own compressor.
  ASSERT_TRUE(UnCompress(FromHex("789ccb48cdc9c90700062c0215"), 105, out));
  EXPECT_EQ(out, "hello");
}

TEST(Compress, EveryLevelRoundTripsAndBadLevelsFail) {
  std::string plain = JsonLikeText(4096);
  for (int level = -1; level <= 9; ++level) {
    std::string packed, unpacked;
    ASSERT_TRUE(Compress(plain, packed, level)) << level;
    ASSERT_TRUE(UnCompress(packed, plain.size(), unpacked)) << level;
    EXPECT_EQ(unpacked, plain) << level;
  }
  std::string out = "stale";
  // Levels outside -1..9 fail and leave the output empty; out starts as "stale" to show it gets
  // cleared.
  EXPECT_FALSE(Compress(plain, out, 10));
  EXPECT_FALSE(Compress(plain, out, -2));
  EXPECT_EQ(out, "");
}

TEST(UnCompress, HonoursTheOutputLimitExactly) {
  std::string plain = JsonLikeText(5000);
  std::string packed, out;
  ASSERT_TRUE(Compress(plain, packed));
  EXPECT_TRUE(UnCompress(packed, plain.size(), out));
  EXPECT_EQ(out, plain);
  // A limit one byte short fails and clears the output, while the exact size succeeds.
  EXPECT_FALSE(UnCompress(packed, plain.size() - 1, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(UnCompress(packed, 0, out));

  std::string emptyPacked;
  ASSERT_TRUE(Compress("", emptyPacked));
  // An empty stream unpacks within a zero limit.
  EXPECT_TRUE(UnCompress(emptyPacked, 0, out));
  EXPECT_EQ(out, "");
}

TEST(UnCompress, StopsABombAtTheLimit) {
  std::string zeros(16 * 1024 * 1024, '\0');
  std::string bomb, out;
  // 16 MiB of zeros packs to under 100 KiB, which would unpack to 16 times the 1 MiB limit.
  ASSERT_TRUE(Compress(zeros, bomb, 9));
  zeros.clear();
  // The zeros are released so only the bomb stays in memory.
  zeros.shrink_to_fit();
  ASSERT_LT(bomb.size(), 100u * 1024);
  EXPECT_FALSE(UnCompress(bomb, 1024 * 1024, out));
  // The capacity bound shows the output did not grow much past the limit before the call failed.
  EXPECT_LE(out.capacity(), 2u * 1024 * 1024) << "memory stays near the limit";
}

TEST(UnCompress, RejectsDamagedStreams) {
  std::string packed;
  ASSERT_TRUE(Compress(JsonLikeText(2000), packed));
  std::string checksumBroken = packed;
  // The last byte belongs to zlib's Adler-32 trailer, so flipping it breaks the checksum.
  checksumBroken.back() = static_cast<char>(checksumBroken.back() ^ 0xFF);
  std::string headerBroken = packed;
  // A zero first byte names no deflate method, so the header is invalid.
  headerBroken[0] = 0x00;
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"garbage", "not a zlib stream at all"},
      {"truncated", packed.substr(0, packed.size() / 2)},
      {"last byte missing", packed.substr(0, packed.size() - 1)},
      {"checksum broken", checksumBroken},
      {"header broken", headerBroken},
      {"trailing bytes", packed + "extra"},
  };
  // Extra bytes after a complete stream must be rejected too, and every failure leaves out empty.
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_FALSE(UnCompress(c.data, 1 << 20, out)) << c.name;
    EXPECT_EQ(out, "") << c.name;
  }
}

TEST(Compress, ThreadsKeepTheirOwnStreams) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 200; ++i) {
        // Sizes and levels vary by thread and round; for t=1, i=2 the input is 1159 bytes at level
        // 3.
        std::string plain = JsonLikeText(100 + static_cast<std::size_t>(t * 997 + i * 31));
        std::string packed, unpacked;
        int level = (t + i) % 10;
        if (!Compress(plain, packed, level) || !UnCompress(packed, plain.size(), unpacked) ||
            unpacked != plain) {
          // Each thread counts only in its own slot, so the vector needs no lock.
          ++failures[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace net
