/*
 * Checks the packed bytes of RpcEnvelope, of the wrapped-string body and of the control records.
 * Each record packs as a field count followed by its fields, each a type code and a value; strings
 * are a length and their bytes, and integers are varints. Unpacking returns a codec result and
 * reads as many fields as the count gives, skipping those it does not keep, so ReadPosition marks
 * where a body starts. Packed and UnpackAs let one case table mix record types.
 */
#include <gtest/gtest.h>

#include <string>

#include "nexa/control_records.h"
#include "nexa/rpc_envelope.h"
#include "velkor/tests/codec/hex.h"

namespace nexalib {
namespace {

using codec_test::Hex;
using codec_test::ToHex;

template <class Record>
std::string Packed(const Record& record) {
  std::string out;
  record.PackData(out);
  return out;
}

template <class Record>
int UnpackAs(const std::string& in) {
  Record record;
  return record.UnpackData(in);
}

RpcEnvelope Envelope(std::string _interface, std::string _method, uint8_t callType,
                     int64_t seqId) {
  RpcEnvelope envelope;
  envelope._interface = std::move(_interface);
  envelope._method = std::move(_method);
  envelope.callType = callType;
  envelope.seqId = seqId;
  return envelope;
}

TEST(RpcEnvelope, CountFollowsTheLastFieldOffItsDefaultButKeepsTheInterface) {
  RpcEnvelope withExt = Envelope("i", "m", kCallNotify, 0);
  withExt.ext.value = "e";
  RpcEnvelope withProps = Envelope("i", "", kCallRequest, 0);
  withProps.props.value = {{"k", "v"}};
  // The count is the position of the last field that differs from its default, but the interface
  // always counts. A request with seqId 0 sends 03, because callType 00 differs from the notify
  // default; a notification with an empty method sends 01. seqId 300 goes as the varint AC 02.
  const struct {
    const char* name;
    RpcEnvelope envelope;
    const char* bytes;
  } cases[] = {
      {"request", Envelope("i", "m", kCallRequest, 0), "03 40 01 69 40 01 6D 02 00"},
      {"request with seqId", Envelope("i", "m", kCallRequest, 300),
       "04 40 01 69 40 01 6D 02 00 08 AC 02"},
      {"response", Envelope("i", "m", kCallResponse, 0), "03 40 01 69 40 01 6D 02 01"},
      {"notification", Envelope("i", "m", kCallNotify, 0), "02 40 01 69 40 01 6D"},
      {"notification without method", Envelope("i", "", kCallNotify, 0), "01 40 01 69"},
      {"empty notification", Envelope("", "", kCallNotify, 0), "01 40 00"},
      {"notification with seqId", Envelope("i", "", kCallNotify, 1), "04 40 01 69 40 00 02 02 08 01"},
      {"ext", withExt, "05 40 01 69 40 01 6D 02 02 08 00 40 01 65"},
      {"props", withProps, "06 40 01 69 40 00 02 00 08 00 40 00 0A 40 40 01 01 6B 01 76"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Packed(c.envelope);
    EXPECT_EQ(ToHex(bytes), c.bytes);
    RpcEnvelope read;
    EXPECT_EQ(read.UnpackData(bytes), codec::PACK_OK);
    RpcEnvelope expected = c.envelope;
    expected.ext = {};  // ignored when received
    expected.props = {};
    EXPECT_EQ(read, expected);
    // The envelope ends exactly at the end of its packed bytes.
    EXPECT_EQ(read.ReadPosition(), bytes.size());
  }
}

TEST(RpcEnvelope, SkipsReceivedExtAndPropsWithoutBuildingThem) {
  RpcEnvelope flood = Envelope("i", "m", kCallResponse, 9);
  flood.ext.value = std::string(1000, 'e');
  for (int i = 0; i < 100000; ++i) flood.props.value.emplace(std::to_string(i), "v");
  const std::string bytes = Packed(flood) + "body";

  RpcEnvelope read;
  // The stale entry shows that UnpackData empties props rather than keeping old contents.
  read.props.value = {{"stale", "entry"}};
  ASSERT_EQ(read.UnpackData(bytes), codec::PACK_OK);
  EXPECT_EQ(read, Envelope("i", "m", kCallResponse, 9));
  EXPECT_TRUE(read.props.value.empty());
  EXPECT_EQ(bytes.substr(read.ReadPosition()), "body");

  // Skipped, but still checked: a wrong code, or entries that run past the end.
  EXPECT_EQ(read.UnpackData(Hex("06 40 00 40 00 02 01 08 00 40 00 0A 40 08 01 00 01 61")),
            codec::PACK_OK) << "child codes of the map are not compared";
  // The fifth field carries code 05 where ext's string code is expected, so it is rejected even
  // though it is skipped.
  EXPECT_EQ(read.UnpackData(Hex("05 40 00 40 00 02 01 08 00 05 01")), codec::PACK_TYPE_MISMATCH);
  // A map entry count of FF FF FF FF 0F, far beyond the bytes left, ends in PACK_SHORT_DATA.
  EXPECT_EQ(read.UnpackData(Hex("06 40 00 40 00 02 01 08 00 40 00 0A 40 40 FF FF FF FF 0F 01 61")),
            codec::PACK_SHORT_DATA);
}

TEST(RpcEnvelope, UnpacksShortAndLongEnvelopes) {
  RpcEnvelope interfaceOnly;
  ASSERT_EQ(interfaceOnly.UnpackData(Hex("01 40 02 7A 71")), codec::PACK_OK);
  EXPECT_EQ(interfaceOnly, Envelope("zq", "", kCallNotify, 0));

  // Seven fields, the seventh unknown; the props map described with other child codes.
  RpcEnvelope seven;
  // The seventh field, code 0D, takes the eight bytes after it, so the envelope spans 25 bytes and
  // AB is left over.
  ASSERT_EQ(seven.UnpackData(Hex("07 40 01 69 40 00 02 01 08 05 40 00 0A 08 08 00 0D 01 02 03 04 05 "
                                 "06 07 08 AB")),
            codec::PACK_OK);
  EXPECT_EQ(seven, Envelope("i", "", kCallResponse, 5));
  EXPECT_EQ(seven.ReadPosition(), 25u) << "the body starts after the envelope";

  RpcEnvelope read;
  // A count of 0 is short even though the byte is there, because the interface is required.
  EXPECT_EQ(read.UnpackData(Hex("00")), codec::PACK_SHORT_DATA);
  // The third field has code 05 where callType's code is expected.
  EXPECT_EQ(read.UnpackData(Hex("03 40 00 40 00 05 01")), codec::PACK_TYPE_MISMATCH);
}

TEST(WrappedString, WrapsAndUnwrapsBodies) {
  // Only the exact pair zq and s counts as wrapped.
  EXPECT_TRUE(IsWrappedBody("zq", "s"));
  EXPECT_FALSE(IsWrappedBody("zq", "t"));
  EXPECT_FALSE(IsWrappedBody("z", "s"));
  // WrapBody builds a one-field record: count 01, then the string "ab".
  EXPECT_EQ(ToHex(WrapBody("ab")), "01 40 02 61 62");
  EXPECT_EQ(UnwrapBody(Hex("01 40 02 61 62")), "ab");
  EXPECT_EQ(UnwrapBody(Hex("02 40 02 61 62 05 01")), "ab") << "extra fields are skipped";
  EXPECT_EQ(UnwrapBody(Hex("00")), "") << "count 0 fails";
  // A string length of 5 with one byte left fails, and the result is an empty string.
  EXPECT_EQ(UnwrapBody(Hex("01 40 05 61")), "");
}

TEST(ControlRecords, PackToTheirWireForm) {
  ExchangeKeyReq exchange;
  exchange.encryptedClientKey = "\x01\x02";
  FastReconnectReq reconnect;
  reconnect.reconnectId = -1;
  reconnect.reconnectToken = "t";
  CreateVConnReq create;
  create.clusterName = "c";
  create.allotKey = "k";
  DestroyVConnReq destroyZero;
  DestroyVConnReq destroy;
  destroy.sessionId = 3;
  ExchangeKeyRsp exchanged;
  exchanged.encryptedSessionKey = "s";
  exchanged.reconnectId = 7;
  exchanged.reconnectToken = "t";
  ResultCodeRsp result;
  result.resultCode = 2;

  // DestroyVConnReq with sessionId 0 packs as count 00 and leaves the field out. ExchangeKeyRsp
  // and ResultCodeRsp start with their result code, here 00 and 02.
  EXPECT_EQ(ToHex(Packed(exchange)), "01 40 02 01 02");
  // -1 as an int32 varint takes five bytes, FF FF FF FF 0F.
  EXPECT_EQ(ToHex(Packed(reconnect)), "02 05 FF FF FF FF 0F 40 01 74");
  // The empty allot string in the middle is still written as 40 00, which keeps the third field in
  // place.
  EXPECT_EQ(ToHex(Packed(create)), "03 40 01 63 40 00 40 01 6B");
  EXPECT_EQ(ToHex(Packed(destroyZero)), "00");
  EXPECT_EQ(ToHex(Packed(destroy)), "01 05 03");
  EXPECT_EQ(ToHex(Packed(exchanged)), "00 03 40 01 73 05 07 40 01 74");
  EXPECT_EQ(ToHex(Packed(result)), "02");
}

TEST(ControlRecords, UnpackWithTheirCountRules) {
  // Minimum counts: ExchangeKeyRsp needs three fields after its result code, whatever that code
  // is, and skips any extra ones. DestroyVConnReq takes a count of 0, or one field of code 05. One
  // field is short for RenewLoginSessionPush and two are short for CreateVConnReq, while two are
  // enough for FastReconnectReq. ResultCodeRsp reads only its code.
  const struct {
    const char* name;
    int (*unpack)(const std::string&);
    std::string bytes;
    int result;
  } cases[] = {
      {"exchange answer with a failing code still unpacks", &UnpackAs<ExchangeKeyRsp>,
       Hex("05 03 40 01 73 05 07 40 01 74"), codec::PACK_OK},
      {"exchange answer with extra fields", &UnpackAs<ExchangeKeyRsp>,
       Hex("00 04 40 01 73 05 07 40 01 74 08 01"), codec::PACK_OK},
      {"exchange answer with two fields", &UnpackAs<ExchangeKeyRsp>, Hex("00 02 40 01 73 05 07"),
       codec::PACK_SHORT_DATA},
      {"exchange answer without record", &UnpackAs<ExchangeKeyRsp>, Hex("00"), codec::PACK_SHORT_DATA},
      {"result code followed by a record", &UnpackAs<ResultCodeRsp>, Hex("00 01 40 00"), codec::PACK_OK},
      {"empty result", &UnpackAs<ResultCodeRsp>, "", codec::PACK_SHORT_DATA},
      {"stop push without code", &UnpackAs<DestroyVConnReq>, Hex("00"), codec::PACK_OK},
      {"stop push with code", &UnpackAs<DestroyVConnReq>, Hex("01 05 09"), codec::PACK_OK},
      {"stop push with another code", &UnpackAs<DestroyVConnReq>, Hex("01 08 09"),
       codec::PACK_TYPE_MISMATCH},
      {"empty stop push", &UnpackAs<DestroyVConnReq>, "", codec::PACK_SHORT_DATA},
      {"renew push", &UnpackAs<RenewLoginSessionPush>, Hex("03 05 01 40 00 40 00"), codec::PACK_OK},
      {"renew push with one field", &UnpackAs<RenewLoginSessionPush>, Hex("01 05 01"),
       codec::PACK_SHORT_DATA},
      {"reconnect request", &UnpackAs<FastReconnectReq>, Hex("02 05 01 40 00"), codec::PACK_OK},
      {"vconn request with two fields", &UnpackAs<CreateVConnReq>, Hex("02 40 00 40 00"),
       codec::PACK_SHORT_DATA},
  };
  for (const auto& c : cases) EXPECT_EQ(c.unpack(c.bytes), c.result) << c.name;

  DestroyVConnReq stop;
  ASSERT_EQ(stop.UnpackData(Hex("01 05 09")), codec::PACK_OK);
  EXPECT_EQ(stop.sessionId, 9);
  ResultCodeRsp result;
  // The five-byte varint FF FF FF FF 0F reads back as -1.
  ASSERT_EQ(result.UnpackData(Hex("FF FF FF FF 0F")), codec::PACK_OK);
  EXPECT_EQ(result.resultCode, -1);
}

}  // namespace
}  // namespace nexalib
