// Logins that overlap, and the transitions around them: every DoAuth ends in its
// own record, and a late answer of an abandoned login never ends the next one.
#include <set>

#include "base/strings.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/unifiedauth/auth_harness.h"

namespace auth_test {
namespace {

using namespace std::chrono_literals;

// The second login begins while the first one's answer is still on its way, and
// that answer arrives while the second one waits for its virtual connection.
class OverlappingLoginsTest : public AuthTest {
  std::vector<std::string> GatewayFaults() const override {
    return {"delay:ScSession/start=250", "delay:LogonProxy/login=100"};
  }
};

TEST_F(OverlappingLoginsTest, EachLoginEndsInItsOwnRecordInEitherOrder) {
  struct Case {
    const char* first_password;
    const char* second_password;
    const char* first_record;
    const char* second_record;
  };
  const Case cases[] = {
      {"wrong", kPassword, "authFail", "authOk"},
      {kPassword, "wrong", "authOk", "authFail"},
      {kPassword, kPassword, "authOk", "authOk"},
  };
  auth().Initialize(false, false);
  int logins = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_password) + " then " + c.second_password);
    Login(L"alice", base::UTF8ToWide(c.first_password));
    ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("LogonProxy/login") == logins + 1; }));
    Login(L"alice", base::UTF8ToWide(c.second_password));
    EXPECT_EQ(Next().type, c.first_record);
    const Received second = Next();
    EXPECT_EQ(second.type, c.second_record);
    if (second.type == "authOk") {
      EXPECT_EQ(second.ok.shortUid, L"alice");
    }
    logins += 2;
    EXPECT_EQ(CallCount("LogonProxy/login"), logins) << "the second login sent its own request";
    EXPECT_EQ(Settle(), 0u);
  }
}

// Abandoned while its virtual connection was being opened: the next login opens
// its own once that open is answered, and only it ends in a record.
TEST_F(OverlappingLoginsTest, ALoginAbandonedWhileOpeningLetsTheNextOneOpen) {
  auth().Initialize(false, false);
  Login(L"alice", L"wrong");
  ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/start") == 1; }));
  Login(L"alice", base::UTF8ToWide(kPassword));
  const Received ok = Next();
  EXPECT_EQ(ok.type, "authOk");
  EXPECT_EQ(CallCount("ScSession/start"), 2);
  EXPECT_EQ(CallCount("LogonProxy/login"), 1);
  EXPECT_EQ(Settle(), 0u);
}

class RefusedVConnTest : public AuthTest {
  std::vector<std::string> GatewayFaults() const override { return {"vconn-code=7"}; }
};

TEST_F(RefusedVConnTest, ARefusedVConnFailsWithConnectErrorAndTheNextLoginMayOpen) {
  auth().Initialize(false, false);
  Login(L"alice", base::UTF8ToWide(kPassword));
  const Received fail = Next();
  ASSERT_EQ(fail.type, "authFail");
  EXPECT_EQ(fail.code, uauth::AUTH_ERR_CONNECT);
  EXPECT_EQ(CallCount("LogonProxy/login"), 0);

  gateway_->SetFaults({"vconn-code=0"});
  Login(L"alice", base::UTF8ToWide(kPassword));
  EXPECT_EQ(Next().type, "authOk");
}

class LoginTransitionsTest : public AuthTest {};

TEST_F(LoginTransitionsTest, LosingTheLinkAfterASecondFactorLoginReportsTheLoss) {
  auth().Initialize(false, false);
  Login(L"dave", base::UTF8ToWide(kPassword));
  ASSERT_EQ(Next().type, "need2ndAuth");
  auth().DoSecurityAuth(L"246810", L"umid-42", uauth::SECURITY_LOGIN_CODE);
  ASSERT_EQ(Next().type, "authOk");

  gateway_->Drop();
  EXPECT_EQ(Next().type, "netDisconnect");
  EXPECT_EQ(Settle(), 0u);
}

// UnInit while a login waits: for its virtual connection, or for its answer.
// Nothing of it reaches the host, and the next login runs to its record.
TEST_F(LoginTransitionsTest, UnInitDuringALoginEndsItWithoutARecord) {
  for (const char* call : {"ScSession/start", "LogonProxy/login"}) {
    SCOPED_TRACE(call);
    gateway_->SetFaults({std::string("silence=") + call});
    auth().Initialize(false, false);
    Login(L"alice", base::UTF8ToWide(kPassword));
    ASSERT_TRUE(channel_test::Eventually([&] { return CallCount(call) >= 1; }));
    auth().UnInit();
    // The unanswered call runs into its time limit meanwhile (one second at most).
    EXPECT_EQ(Settle(), 0u);

    gateway_->SetFaults({});
    Login(L"alice", base::UTF8ToWide(kPassword));
    EXPECT_EQ(Next().type, "authOk");
    EXPECT_EQ(Settle(), 0u);
  }
}

TEST_F(LoginTransitionsTest, TwoServiceObjectsLogInAtOnce) {
  uauth::IUnifiedAuthService* other = MakeService();
  auth().Initialize(false, false);
  other->Initialize(false, false);
  Login(L"alice", base::UTF8ToWide(kPassword));
  other->DoAuth(L"eleven", base::UTF8ToWide(kPassword), uauth::LoginType{0}, L"");
  const Received first = Next();
  const Received second = Next();
  ASSERT_EQ(first.type, "authOk");
  ASSERT_EQ(second.type, "authOk");
  EXPECT_EQ((std::set<std::wstring>{first.ok.shortUid, second.ok.shortUid}),
            (std::set<std::wstring>{L"alice", L"abc"}));
  // Each carries the device evidence of its own user.
  EXPECT_NE(first.ok.machineId, second.ok.machineId);
  EXPECT_EQ(first.ok.adapterDigest, second.ok.adapterDigest);
  EXPECT_EQ(CallCount("ScSession/start"), 2);
  EXPECT_EQ(Settle(), 0u);
}

// A strict server answers no logon call on a virtual connection that is closed.
TEST_F(LoginTransitionsTest, NoLogonCallIsAnsweredAfterTheVConnIsClosed) {
  auth().Initialize(false, false);
  Login(L"alice", base::UTF8ToWide(kPassword));
  ASSERT_EQ(Next().type, "authOk");
  ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
  auth().GetVendomoToken(L"", L"biz-ok");
  ASSERT_TRUE(channel_test::Eventually(
      [&] { return CallCount("LogonProxy/getVendomoTokenByBizToken") == 1; }));
  EXPECT_EQ(Settle(), 0u);
}

}  // namespace
}  // namespace auth_test
