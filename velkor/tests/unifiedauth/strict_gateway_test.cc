// The test gateway's logon side is as strict as a real server: it answers logon
// calls only on an open virtual connection and refuses a request whose fields
// the client did not write as it must, so end-to-end tests catch such a field.
#include <fstream>
#include <functional>

#include "base/strings.h"
#include "base/test_clock.h"
#include "unifiedauth/logon_json.h"
#include "unifiedauth/logon_records.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/channel/support/platform.h"
#include "velkor/tests/unifiedauth/auth_harness.h"

namespace auth_test {
namespace {

using channel_test::Completion;
using channel_test::CompletionLog;
using channel_test::kSession;

// The retcode every malformed request gets back. Result reports no answer as -1 and an undecodable
// answer as -2, so neither can be mistaken for it.
constexpr uint32_t kBadRequest = 3;
// A 32-character digest; each well-formed device id is a two-letter prefix followed by it, and a
// bare prefix or bare digest is refused.
const std::string kDigest(32, 'a');

// Fixture that talks to the gateway's logon side directly, without the auth service, packing
// requests as the client packs them.
class StrictGatewayTest : public channel_test::ChannelTest {
 protected:
  // The accounts file is written before the base SetUp, so the path GatewayFaults returns names an
  // existing file by then; the channel is connected before each test body.
  void SetUp() override {
    accounts_dir_ = channel_test::MakeTempFolder("strict-accounts");
    std::ofstream(accounts_dir_ / "accounts.json", std::ios::binary) << DemoAccounts().dump();
    ChannelTest::SetUp();
    Connect();
  }
  // Base teardown runs first; the error_code overload keeps a failed folder removal from throwing.
  void TearDown() override {
    ChannelTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(accounts_dir_, ignored);
  }
  std::vector<std::string> GatewayFaults() const override {
    return {"accounts=" + channel_test::NativePath(accounts_dir_ / "accounts.json")};
  }

  // Logon calls on kSession get answers only after this open has been confirmed by the connected
  // event.
  void OpenVConn() {
    Channel().CreateVConn(kSession, "", "authtest", "alice");
    ASSERT_TRUE(listener_.WaitFor(channel_test::EventKind::kVConnect, nexalib::CS_CONNECTED));
  }

  // One logon call on `sessionId` with a one-second limit. The gateway answers in
  // order, so a call that is unanswered once an echo sent after it is back stays so:
  // moving the channel's clock past the limit then times it out at once.
  Completion Call(const char* method, const std::string& payload, int sessionId = kSession) {
    // If nothing completed, a SEND_TIMEOUT completion with empty fields is returned, so callers
    // see an unanswered call as a timeout. The one-second advance matches the limit of 1 passed to
    // AsynSend.
    const auto log = CompletionLog::Create();
    Channel().AsynSend(sessionId, "LogonProxy", method, payload, log->Callback(), 1);
    EXPECT_EQ(Echo("after the call").state, nexalib::SEND_OK);
    clock_.Advance(base::TimeDelta::FromSeconds(1));
    EXPECT_TRUE(log->WaitFor(1));
    const std::vector<Completion> all = log->All();
    return all.empty() ? Completion{nexalib::SEND_TIMEOUT, {}, {}, {}, 0, {}} : all.front();
  }

  // The result of the answer to `request`, packed as the client packs it.
  template <class Body>
  int64_t Result(const char* method, Body request, const std::string& routeKey) {
    // Returns -1 when the call went unanswered, -2 when the answer does not unpack, otherwise the
    // gateway's retcode.
    const Completion answer = Call(method, logon::PackRequest(std::move(request), routeKey));
    if (answer.state != nexalib::SEND_OK) return -1;
    logon::LogonResponse<decltype(AnswerTo(request))> response;
    if (response.UnpackData(answer.body) != codec::PACK_OK) return -2;
    return response.body.retcode;
  }

  // Declared only: used inside decltype in Result to pick the response type that matches each
  // request type, so no definition is needed.
  static logon::LoginRsp AnswerTo(const logon::LoginReq&);
  static logon::Login2Rsp AnswerTo(const logon::Login2Req&);
  static logon::AuthDataRsp AnswerTo(const logon::AuthDataReq&);
  static logon::BizTokenRsp AnswerTo(const logon::BizTokenReq&);

  base::TestClock clock_;  // before the channel, whose timers it holds
  std::filesystem::path accounts_dir_;
};

// Every field as the gateway demands it for alice; each malformed case changes exactly one of
// them.
logon::LoginReq WellFormedLogin() {
  logon::LoginReq login;
  login.uid = "alice";
  login.token = kPassword;
  login.appVersion = "2.5";
  login.appKey = "COMM_authtest";
  login.authScheme = "cert";
  login.clientType = 8;
  // Exactly these four device keys; the gateway refuses a missing or an extra one, and each value
  // must carry its prefix.
  login.deviceInfo = {{"machineid", "DS" + kDigest}, {"mac", "MA" + kDigest}, {"veyradata", "UA"},
                      {"umid", "UDumid-42"}};
  return login;
}

// The same packed request is answered only while kSession is open; kSession + 1 was never opened,
// and DestroyVConn closes kSession again.
TEST_F(StrictGatewayTest, NoLogonCallIsAnsweredOnAVConnThatIsNotOpen) {
  const std::string login = logon::PackRequest(WellFormedLogin(), logon::kRouteByUid);
  EXPECT_EQ(Call("login", login).state, nexalib::SEND_TIMEOUT) << "never opened";
  OpenVConn();
  EXPECT_EQ(Call("login", login).state, nexalib::SEND_OK);
  EXPECT_EQ(Call("login", login, kSession + 1).state, nexalib::SEND_TIMEOUT) << "another connection";
  Channel().DestroyVConn(kSession);
  EXPECT_EQ(Call("login", login).state, nexalib::SEND_TIMEOUT) << "closed";
}

TEST_F(StrictGatewayTest, MalformedLoginRequestsAreRefusedAsBadRequests) {
  OpenVConn();
  struct Case {
    const char* name;
    std::function<void(logon::LoginReq&, std::string&)> change;
    int64_t result;
  };
  // A wrong password is an ordinary refusal with retcode 1, not a bad request; every other change
  // is refused as malformed.
  const Case cases[] = {
      {"well-formed", [](logon::LoginReq&, std::string&) {}, 0},
      {"wrong password", [](logon::LoginReq& l, std::string&) { l.token = "wrong"; }, 1},
      {"no umid", [](logon::LoginReq& l, std::string&) { l.deviceInfo.erase("umid"); }, kBadRequest},
      {"extra device key", [](logon::LoginReq& l, std::string&) { l.deviceInfo["imei"] = "1"; }, kBadRequest},
      {"machine id", [](logon::LoginReq& l, std::string&) { l.deviceInfo["machineid"] = "DS"; }, kBadRequest},
      {"mac", [](logon::LoginReq& l, std::string&) { l.deviceInfo["mac"] = kDigest; }, kBadRequest},
      {"security data", [](logon::LoginReq& l, std::string&) { l.deviceInfo["veyradata"] = ""; }, kBadRequest},
      {"auth scheme", [](logon::LoginReq& l, std::string&) { l.authScheme = "password"; }, kBadRequest},
      {"client type", [](logon::LoginReq& l, std::string&) { l.clientType = 7; }, kBadRequest},
      {"app key", [](logon::LoginReq& l, std::string&) { l.appKey = "authtest"; }, kBadRequest},
      {"check code without its info", [](logon::LoginReq& l, std::string&) { l.hasCheckCode = 1; },
       kBadRequest},
      {"check code info without the flag",
       [](logon::LoginReq& l, std::string&) {
         // The check code flag and its info must come together; either one alone is refused.
         l.checkCodeInfo = {{"checkcode_sessionid", "s"}, {"checkcode_code", "c"}};
       },
       kBadRequest},
      {"route key", [](logon::LoginReq&, std::string& route) { route.clear(); }, kBadRequest},
  };
  for (const Case& c : cases) {
    logon::LoginReq login = WellFormedLogin();
    std::string route = logon::kRouteByUid;
    c.change(login, route);
    EXPECT_EQ(Result("login", login, route), c.result) << c.name;
  }
}

TEST_F(StrictGatewayTest, MalformedSecondFactorAndTokenRequestsAreRefusedAsBadRequests) {
  OpenVConn();
  const std::wstring uid = L"cnvantledave";
  logon::Login2Req login2;
  login2.uid = "cnvantledave";
  login2.secondFactorToken = "sf-dave";
  login2.data = logon::Login2Json(uid, L"umid-42", L"000000");
  // The gateway checks the JSON keys of data against the request kind: code-check data with a
  // wrong code gives 5, while products-query data is refused as malformed.
  EXPECT_EQ(Result("login2", login2, logon::kRouteByUid), 5) << "well-formed, wrong code";
  login2.data = logon::ProductsQueryJson(uid);
  EXPECT_EQ(Result("login2", login2, logon::kRouteByUid), kBadRequest) << "keys of another request";

  logon::AuthDataReq query;
  query.uid = "cnvantledave";
  query.secondFactorToken = "sf-dave";
  query.type = logon::kProductsQuery;
  query.data = logon::ProductsQueryJson(uid);
  // The query type must match its data, and the data must name the caller's uid; an unknown type
  // is refused. These requests use an empty route key.
  EXPECT_EQ(Result("queryAuthData", query, ""), 0);
  query.data = logon::GenCodeJson(uid);
  EXPECT_EQ(Result("queryAuthData", query, ""), kBadRequest) << "keys of the other query";
  query.type = logon::kGenCode;
  EXPECT_EQ(Result("queryAuthData", query, ""), 0);
  query.data = logon::GenCodeJson(L"cnvantlealice");
  EXPECT_EQ(Result("queryAuthData", query, ""), kBadRequest) << "the text names another user";
  query.type = "other";
  EXPECT_EQ(Result("queryAuthData", query, ""), kBadRequest);

  logon::BizTokenReq exchange;
  exchange.uid = "cnvantlealice";
  exchange.machineId = "DS" + kDigest;
  exchange.bizToken = "biz-ok";
  EXPECT_EQ(Result("getVendomoTokenByBizToken", exchange, ""), 0);
  // The token exchange is refused without a machine id.
  exchange.machineId = "";
  EXPECT_EQ(Result("getVendomoTokenByBizToken", exchange, ""), kBadRequest) << "no machine id";
}

}  // namespace
}  // namespace auth_test
