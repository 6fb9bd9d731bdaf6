/*
 * Exercises the crypto layer from the outside: AES-GCM sealing against known answers and in round
 * trips, rejection of damaged frames and bad key sizes, frames and RSA-wrapped keys made by other
 * platform backends, RSA public-key encryption limits and key parsing, and the random byte source.
 * The known-answer cases pin the nonce through the testing nonce hook so their output is fixed.
 * All other tests draw real nonces. A sealed frame is a 12-byte nonce, then ciphertext of the
 * plaintext's length, then a 16-byte tag. Several tests derive sizes and byte offsets from that
 * layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "net/crypto.h"
#include "net/nonce_source_for_testing.h"
#include "net/tests/support/rsa_private_decrypt.h"
#include "net/tests/support/test_data.h"

namespace net {
namespace {

using testing::FromHex;
using testing::ReadTestData;
using testing::ToHex;

// Public AES-GCM test vectors (no additional data, 96-bit IV).
struct GcmVector {
  // All fields are hex strings. An empty plain and cipher give a frame that holds only the nonce
  // and the tag.
  const char* name;
  const char* key;
  const char* nonce;
  const char* plain;
  const char* cipher;
  const char* tag;
};

// 128 hex digits, so 64 bytes, which is four 16-byte AES blocks.
constexpr const char* kLongPlain =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
    "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";

// 32 hex digits give 16-byte keys and 64 give 32-byte keys, the two key sizes AesEncode accepts.
const GcmVector kGcmVectors[] = {
    {"aes128_empty", "00000000000000000000000000000000", "000000000000000000000000", "", "",
     "58e2fccefa7e3061367f1d57a4e7455a"},
    {"aes128_one_block", "00000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "0388dace60b6a392f328c2b971b2fe78",
     "ab6e47d42cec13bdf53a67b21257bddf"},
    {"aes128_four_blocks", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     kLongPlain,
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e"
     "21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac973d58e091473f5985",
     "4d5c2af327cd64a62cf35abd2ba6fab4"},
    {"aes256_empty", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"aes256_one_block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"aes256_four_blocks",
     "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", kLongPlain,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

// The nonce lambda captures nothing, so the current vector's nonce reaches it through this global,
// which each SetUp refreshes.
std::string g_fixedNonce;

class AesKnownAnswer : public ::testing::TestWithParam<GcmVector> {
 protected:
  void SetUp() override {
    // The lambda copies exactly 12 bytes, which matches the 24-hex-digit nonce of every vector.
    g_fixedNonce = FromHex(GetParam().nonce);
    testing::SetNonceSourceForTesting(
        [](std::uint8_t* nonce) { std::memcpy(nonce, g_fixedNonce.data(), 12); });
  }
  // Clearing the hook lets later tests such as RoundTripsEverySizeWithAFreshNonce see distinct
  // nonces, which a lingering fixed nonce would break.
  void TearDown() override { testing::SetNonceSourceForTesting(nullptr); }
};

TEST_P(AesKnownAnswer, EncodesToNonceCipherTagAndDecodesBack) {
  const GcmVector& vector = GetParam();
  std::string key = FromHex(vector.key);
  std::string sealed = AesEncode(key, FromHex(vector.plain));
  // The expected hex is nonce, ciphertext and tag joined together. For example, a one-block vector
  // gives 24 + 32 + 32 hex digits, a 44-byte frame.
  EXPECT_EQ(ToHex(sealed), std::string(vector.nonce) + vector.cipher + vector.tag);
  EXPECT_EQ(ToHex(AesDecode(key, sealed, false)), vector.plain);
}

INSTANTIATE_TEST_SUITE_P(PublicVectors, AesKnownAnswer, ::testing::ValuesIn(kGcmVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Aes, RoundTripsEverySizeWithAFreshNonce) {
  std::string key = RandomBytes(16);
  // The sizes straddle the 16-byte block boundary and include zero and a length above 65535.
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u, 70000u}) {
    std::string plain = RandomBytes(size);
    std::string first = AesEncode(key, plain);
    std::string second = AesEncode(key, plain);
    // 12 nonce bytes plus 16 tag bytes: size 0 gives 28 and size 1000 gives 1028.
    ASSERT_EQ(first.size(), size + 28) << size;
    // The first 12 bytes are the nonce. Equal nonces under one key would repeat the GCM keystream.
    EXPECT_NE(first.substr(0, 12), second.substr(0, 12)) << "nonce reused at size " << size;
    EXPECT_EQ(AesDecode(key, first), plain) << size;
    EXPECT_EQ(AesDecode(key, second), plain) << size;
  }
}

TEST(Aes, AlternatingKeysOnOneThreadStayApart) {
  // Guards the per-thread key cache: each call must use its own key.
  std::string keyA = RandomBytes(16), keyB = RandomBytes(32);
  std::string sealedA = AesEncode(keyA, "alpha");
  std::string sealedB = AesEncode(keyB, "bravo");
  EXPECT_EQ(AesDecode(keyA, sealedA), "alpha");
  EXPECT_EQ(AesDecode(keyB, sealedB), "bravo");
  // A failed open yields an empty string rather than throwing, and a 32-byte key must not open a
  // frame sealed with the 16-byte key.
  EXPECT_EQ(AesDecode(keyB, sealedA), "");
  // Going back to keyA after keyB was used last must still round-trip.
  EXPECT_EQ(AesDecode(keyA, AesEncode(keyA, "again")), "again");
}

TEST(Aes, RejectsEveryDamagedInput) {
  std::string key = RandomBytes(16);
  // "a frame of some length" is 22 bytes, so the frame is 50 bytes: nonce at 0–11, ciphertext at
  // 12–33 and tag at 34–49.
  std::string sealed = AesEncode(key, "a frame of some length");
  // Returns a copy with the lowest bit of one byte toggled, which leaves sealed intact for the
  // next case.
  auto flipped = [&](std::size_t index) {
    std::string copy = sealed;
    copy[index] = static_cast<char>(copy[index] ^ 0x01);
    return copy;
  };
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"shorter than nonce and tag", sealed.substr(0, 27)},
      {"tag cut off", sealed.substr(0, sealed.size() - 1)},
      {"byte appended", sealed + "x"},
      {"nonce changed", flipped(0)},
      {"ciphertext changed", flipped(14)},
      {"tag changed", flipped(sealed.size() - 1)},
  };
  // Each damaged form must give the empty string. None may yield partial plaintext.
  for (const auto& c : cases) EXPECT_EQ(AesDecode(key, c.data), "") << c.name;
  EXPECT_EQ(AesDecode(RandomBytes(16), sealed), "") << "wrong key";
  // Confirms the frame itself was valid, so the failures above come from the damage alone.
  EXPECT_EQ(AesDecode(key, sealed), "a frame of some length") << "the original still opens";
}

TEST(Aes, AcceptsOnlySixteenAndThirtyTwoByteKeys) {
  // A valid frame sealed with a good key, so any decode failure below can only come from the key
  // length.
  std::string sealed = AesEncode(RandomBytes(16), "x");
  // 24 is a valid AES-192 length but is still expected to be refused, as are zero and over-long
  // keys.
  for (std::size_t size : {0u, 1u, 15u, 17u, 24u, 31u, 33u, 64u}) {
    std::string key = RandomBytes(size);
    EXPECT_EQ(AesEncode(key, "data"), "") << size;
    EXPECT_EQ(AesDecode(key, sealed), "") << size;
  }
}

// "name hex" lines of a vector file.
std::map<std::string, std::string> ReadVectorFile(const std::string& name) {
  // Reads whitespace-separated name/hex pairs. A later duplicate name overwrites an earlier one,
  // and reading stops at the first pair that cannot be extracted.
  std::map<std::string, std::string> fields;
  std::istringstream lines(ReadTestData(name));
  std::string field, hex;
  while (lines >> field >> hex) fields[field] = FromHex(hex);
  return fields;
}

class CrossBackend : public ::testing::TestWithParam<const char*> {};

TEST_P(CrossBackend, DecodesWhatTheOtherBackendEncoded) {
  auto fields = ReadVectorFile(GetParam());
  // The file must hold exactly the names key, sealed, plain and rsa1024. Checking the count first
  // matters because operator[] below would otherwise insert empty strings for missing names.
  ASSERT_EQ(fields.size(), 4u) << "vector file missing or damaged";
  EXPECT_EQ(AesDecode(fields["key"], fields["sealed"]), fields["plain"]);
  std::string opened;
  // The file also carries the AES key wrapped with the shared 1024-bit public key. Unwrapping it
  // with the matching private key must give the same key.
  ASSERT_TRUE(testing::RsaPrivateDecrypt(ReadTestData("rsa1024_private.pem"), fields["rsa1024"], opened));
  EXPECT_EQ(opened, fields["key"]);
}

INSTANTIATE_TEST_SUITE_P(Vectors, CrossBackend,
                         ::testing::Values("aes_gcm_from_posix.txt", "aes_gcm_from_win.txt"),
                         [](const auto& info) {
                           // Maps each file to an identifier-safe test name. Any file without
                           // "posix" in its name is named FromWin.
                           return std::string(info.param).find("posix") != std::string::npos
                                      ? std::string("FromPosix")
                                      : std::string("FromWin");
                         });

// Adapts std::string to the pointer-and-int API. The result is the ciphertext length, or -1 on
// failure.
int Encrypt(const std::string& pem, const std::string& data, std::string& out) {
  return RSAPublicEncrypt(pem.data(), static_cast<int>(pem.size()), data.data(),
                          static_cast<int>(data.size()), out);
}

class RsaKeySize : public ::testing::TestWithParam<int> {};

TEST_P(RsaKeySize, EncryptsAKeyThatThePrivateKeyOpens) {
  std::string name = "rsa" + std::to_string(GetParam());
  std::string pem = ReadTestData(name + "_public.pem");
  ASSERT_FALSE(pem.empty());
  std::string key = RandomBytes(16);
  std::string first, second;
  // RSA output is the modulus size: 1024/8 = 128 bytes and 2048/8 = 256 bytes.
  ASSERT_EQ(Encrypt(pem, key, first), GetParam() / 8);
  ASSERT_EQ(Encrypt(pem, key, second), GetParam() / 8);
  // The same key and input give different outputs, because the padding bytes are random.
  EXPECT_NE(first, second) << "PKCS#1 v1.5 padding is random";
  std::string opened;
  ASSERT_TRUE(testing::RsaPrivateDecrypt(ReadTestData(name + "_private.pem"), first, opened));
  EXPECT_EQ(opened, key);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RsaKeySize, ::testing::Values(1024, 2048));

TEST(Rsa, LongestMessageFitsAndOneMoreByteFails) {
  std::string pem = ReadTestData("rsa1024_public.pem");
  std::string out = "stale";
  // PKCS#1 v1.5 padding takes 11 bytes, so a 128-byte modulus fits at most 117 message bytes, and
  // 118 is refused.
  EXPECT_EQ(Encrypt(pem, std::string(128 - 11, 'm'), out), 128);
  EXPECT_EQ(Encrypt(pem, std::string(128 - 10, 'm'), out), -1);
  // A failed call also clears out, so the 128 bytes from the successful call do not survive.
  EXPECT_EQ(out, "");
}

TEST(Rsa, RejectsUnusableKeys) {
  std::string pem = ReadTestData("rsa1024_public.pem");
  // Drops the first line, the BEGIN header, and keeps the base64 body and the END line.
  std::string body = pem.substr(pem.find('\n') + 1);
  // The base64 case overwrites characters 40–43, which lie inside the body because the BEGIN line
  // takes the first 27. The private and EC keys are well-formed PEM but not RSA public keys.
  const struct {
    const char* name;
    std::string pem;
  } cases[] = {
      {"empty", ""},
      {"not PEM", "hello world"},
      {"header only", "-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----\n"},
      {"no header", body},
      {"truncated", pem.substr(0, pem.size() / 2)},
      {"base64 damaged", pem.substr(0, 40) + "!!!!" + pem.substr(44)},
      {"private key", ReadTestData("rsa1024_private.pem")},
      {"EC key", ReadTestData("ec_public.pem")},
  };
  // Each case starts with a non-empty out, so the check below can see that failure empties it.
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(Encrypt(c.pem, "0123456789abcdef", out), -1) << c.name;
    EXPECT_EQ(out, "") << c.name;
  }
  std::string out;
  // A null key text, null data with a positive length, and a negative key length each fail at
  // once.
  EXPECT_EQ(RSAPublicEncrypt(nullptr, 10, "x", 1, out), -1);
  EXPECT_EQ(RSAPublicEncrypt(pem.data(), static_cast<int>(pem.size()), nullptr, 5, out), -1);
  EXPECT_EQ(RSAPublicEncrypt(pem.data(), -1, "x", 1, out), -1);
}

TEST(Random, DrawsDifferentBytesAndHandlesEdgeSizes) {
  // Two equal 32-byte draws would point to a fixed or stuck source.
  std::string first = RandomBytes(32), second = RandomBytes(32);
  ASSERT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
  EXPECT_EQ(RandomBytes(0), "");
  unsigned char buffer[16] = {};
  // The buffer overload reports success as a bool. A null buffer is accepted only when zero bytes
  // are asked for.
  EXPECT_TRUE(RandomBytes(buffer, sizeof buffer));
  EXPECT_TRUE(RandomBytes(nullptr, 0));
  EXPECT_FALSE(RandomBytes(nullptr, 4));
}

}  // namespace
}  // namespace net
