// The first login step end to end: the public interface against the gateway.
#include <fstream>
#include <sstream>

#include "base/logging.h"
#include "base/strings.h"
#include "service/registry_instance.h"
#include "uauth/time_service.h"
#include "unifiedauth/logon_records.h"
#include "velkor/tests/unifiedauth/auth_harness.h"

namespace auth_test {
namespace {

using namespace std::chrono_literals;

// The base fixture as it stands: demo accounts and no gateway faults.
class LoginTest : public AuthTest {};

TEST_F(LoginTest, PasswordLoginDeliversTheAnswerAndClosesTheVConnWithoutKeepFlags) {
  // Both keep flags are off, so the service is expected to stop its vconn after the answer.
  auth().Initialize(false, false);
  Login(L"alice", L"alice-Secret-77");
  const Received ok = Next();
  ASSERT_EQ(ok.type, "authOk");
  EXPECT_EQ(ok.ok.shortUid, L"alice");
  EXPECT_EQ(ok.ok.userId, L"1001");
  EXPECT_EQ(ok.ok.loginToken, L"lt-alice");
  EXPECT_EQ(ok.ok.serverTime, 1760000000);
  // The machine id and adapter digest come from the service's side, not from the accounts file, so
  // only their form is checked.
  EXPECT_EQ(ok.ok.machineId.substr(0, 2), L"DS");
  EXPECT_EQ(ok.ok.adapterDigest.size(), 32u);

  scoped_refptr<uauth::ITimeService> time;
  // The server time of the answer must have reached the registry's time service, within five
  // seconds of the account's serverTime.
  GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &time);
  ASSERT_TRUE(time);
  EXPECT_NEAR(static_cast<double>(time->GetServerTime(false)), 1760000000.0, 5.0);

  // Eventually is needed because the vconn stop reaches the gateway after the record was
  // delivered.
  EXPECT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
  logon::LogonRequest<logon::LoginReq> sent;
  // The request is read back from the bytes the gateway saw, not from the service's state.
  ASSERT_EQ(sent.UnpackData(LastBody("LogonProxy/login")), codec::PACK_OK);
  EXPECT_EQ(sent.routeKey, "uid");
  EXPECT_EQ(sent.body.appKey, "COMM_authtest");
  EXPECT_EQ(sent.body.appVersion, "2.5");
  EXPECT_EQ(sent.body.deviceInfo.at("umid"), "UDumid-42");
  EXPECT_EQ(sent.body.hasCheckCode, 0);
  // Zero records after settling shows the login produced a single record.
  EXPECT_EQ(Settle(), 0u);
}

TEST_F(LoginTest, EitherKeepFlagLeavesTheLoginOpenUntilTheLinkIsLost) {
  // One keep flag alone is enough to leave the link open.
  auth().Initialize(false, true);
  Login(L"alice", L"alice-Secret-77");
  ASSERT_EQ(Next().type, "authOk");
  EXPECT_EQ(Settle(), 0u);
  EXPECT_EQ(CallCount("ScSession/stop"), 0);

  // Losing the link is reported as a record of its own.
  gateway_->Drop();
  EXPECT_EQ(Next().type, "netDisconnect");
  EXPECT_EQ(Settle(), 0u);
}

TEST_F(LoginTest, TokenLoginSendsTheLowByteOfTheLoginType) {
  auth().Initialize(false, false);
  // 0x103 keeps the low byte 3, the key of alice's token entry, so the gateway accepts
  // "alice-token" only if the low byte is sent.
  auth().DoAuth(L"alice", L"alice-token", uauth::LoginType{0x103}, L"");
  EXPECT_EQ(Next().type, "authOk");
}

TEST_F(LoginTest, CheckCodeAnswerThenLoginWithTheCodeSendsTheSessionId) {
  auth().Initialize(false, false);
  Login(L"carol", L"alice-Secret-77");
  const Received need = Next();
  ASSERT_EQ(need.type, "needCheckCode");
  // The url and the session id from carol's account are joined with "=".
  EXPECT_EQ(need.needCode.checkCodeUrl, L"http://127.0.0.1/cc.png=cc-carol");

  // The second attempt carries the code from carol's account.
  Login(L"carol", L"alice-Secret-77", L"4711");
  EXPECT_EQ(Next().type, "authOk");
  logon::LogonRequest<logon::LoginReq> sent;
  ASSERT_EQ(sent.UnpackData(LastBody("LogonProxy/login")), codec::PACK_OK);
  EXPECT_EQ(sent.body.hasCheckCode, 1);
  EXPECT_EQ(sent.body.checkCodeInfo.at("checkcode_sessionid"), "cc-carol");
  EXPECT_EQ(sent.body.checkCodeInfo.at("checkcode_code"), "4711");
}

TEST_F(LoginTest, RefusalsCarryTheServerResultAndItsMessage) {
  auth().Initialize(false, false);
  Login(L"erin", L"alice-Secret-77");
  Received refused = Next();
  ASSERT_EQ(refused.type, "authFail");
  // erin's account refuses with result 4; the message keeps its non-ASCII character.
  EXPECT_EQ(refused.code, 4);
  EXPECT_EQ(refused.message, L"account locked \u00e9");

  Login(L"alice", L"wrong");
  refused = Next();
  ASSERT_EQ(refused.type, "authFail");
  // A wrong password gets result 1 and the gateway's own message.
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.message, L"wrong password");
}

TEST_F(LoginTest, ShortUidHidesTheFirstEightCharacters) {
  auth().Initialize(false, false);
  Login(L"eleven", L"alice-Secret-77");
  Received ok = Next();
  ASSERT_EQ(ok.type, "authOk");
  // uid "12345678abc" has eleven characters, so three remain; "1234567" has seven, so nothing
  // remains.
  EXPECT_EQ(ok.ok.shortUid, L"abc");
  Login(L"seven", L"alice-Secret-77");
  ok = Next();
  ASSERT_EQ(ok.type, "authOk");
  EXPECT_EQ(ok.ok.shortUid, L"");
}

TEST_F(LoginTest, AnUnreadableAnswerFailsWithResponseError) {
  auth().Initialize(false, false);
  Login(L"frank", L"alice-Secret-77");
  // frank's account has the gateway answer with something that does not unpack.
  const Received fail = Next();
  ASSERT_EQ(fail.type, "authFail");
  EXPECT_EQ(fail.code, uauth::AUTH_ERR_RESPONSE);
  EXPECT_EQ(fail.message, L"");
}

TEST_F(LoginTest, DoAuthBeforeInitializeSendsNothingAndDeliversNothing) {
  // Without Initialize the login is dropped: no request reaches the gateway and no record comes.
  Login(L"alice", L"alice-Secret-77");
  EXPECT_EQ(Settle(), 0u);
  EXPECT_EQ(CallCount("LogonProxy/login"), 0);
}

TEST_F(LoginTest, ASubscriberMayStartTheNextLoginFromInsideItsCallback) {
  auth().Initialize(false, false);
  int logins = 0;
  // inside_ runs within the record callback, so the second Login and the UnInit are started from
  // inside a delivery.
  inside_ = [&](const Received& received) {
    if (received.type == "authOk" && ++logins == 1) Login(L"alice", L"alice-Secret-77");
    if (received.type == "authOk" && logins == 2) auth().UnInit();
  };
  Login(L"alice", L"alice-Secret-77");
  // The first authOk starts the second login, and the second authOk calls UnInit; two records and
  // two login requests show both went through.
  ASSERT_TRUE(WaitForRecords(2));
  EXPECT_EQ(received_[1].type, "authOk");
  EXPECT_EQ(CallCount("LogonProxy/login"), 2);
}

TEST_F(LoginTest, NothingIsDeliveredAfterTheSdkServiceIsShutDown) {
  auth().Initialize(false, false);
  bool done = false;
  // The completion only sets done; it does not quit the UI loop.
  sdk_->Uninit(base::Closure([&] { done = true; }));
  Login(L"alice", L"alice-Secret-77");
  // The vconn is still stopped at the gateway, yet Settle delivers no record, and the completion
  // has run by the time the loop went idle.
  ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
  EXPECT_EQ(Settle(), 0u);
  EXPECT_TRUE(done);
}

TEST_F(LoginTest, TheLogFileNamesTheLoginButNeverThePassword) {
  auth().Initialize(false, false);
  Login(L"alice", base::UTF8ToWide(kPassword));
  ASSERT_EQ(Next().type, "authOk");
  // Flushed so the file holds every line before it is read.
  logging::FlushLogging();
  std::ifstream in(data_dir_ / "log.log", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("CUnifiedAuthService::DoAuthTask"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("uid = alice"), std::string::npos);
  EXPECT_EQ(log.str().find(kPassword), std::string::npos) << "the password reached the log";
  // The login token from the answer must be kept out of the log as well.
  EXPECT_EQ(log.str().find("lt-alice"), std::string::npos) << "the login token reached the log";
}

}  // namespace
}  // namespace auth_test
