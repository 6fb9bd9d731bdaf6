// Second-factor flows and the web token exchange end to end.
#include "base/component_registry.h"
#include "base/strings.h"
#include "uauth/sso_service.h"
#include "velkor/tests/unifiedauth/auth_harness.h"

namespace auth_test {
namespace {

using namespace std::chrono_literals;

class SecondFactorTest : public AuthTest {
 protected:
  // Initializes the service with both flags off, logs in with the given account and asserts the
  // first record is need2ndAuth. Only dave's hint, uid and server time are checked, so gina may
  // carry other values. A failed ASSERT here returns from this helper only, and the calling test
  // goes on.
  void NeedSecondFactor(const std::wstring& login) {
    auth().Initialize(false, false);
    Login(login, L"alice-Secret-77");
    const Received need = Next();
    ASSERT_EQ(need.type, "need2ndAuth");
    if (login == L"dave") {
      EXPECT_EQ(need.need2nd.shortUid, L"dave");
      EXPECT_EQ(need.need2nd.verifyHint, L"phone 138****1234");
      EXPECT_EQ(need.need2nd.serverTime, 1700000000);
    }
  }
};

TEST_F(SecondFactorTest, MethodsCodeRefusalsAndSuccess) {
  NeedSecondFactor(L"dave");
  // Asks which second factors the account has; one securityProduct record answers, listing phone
  // before cert in its order field.
  auth().DoSecurityMethod();
  const Received product = Next();
  ASSERT_EQ(product.type, "securityProduct");
  EXPECT_TRUE(product.product.isSuccess);
  EXPECT_TRUE(product.product.phone);
  EXPECT_TRUE(product.product.cert);
  EXPECT_EQ(product.product.phoneNo, L"138****1234");
  EXPECT_EQ(product.product.order, L"phone,cert");

  // Asks for a code to be sent; the record names the channel it went to.
  auth().DoSecuritySendCode();
  const Received sent = Next();
  ASSERT_EQ(sent.type, "securityGenCode");
  EXPECT_EQ(sent.genCode.checkType, L"phone");

  // The record type of a refusal follows the login type passed, not the code: the code type gives
  // codeVerifyFail and the cert type gives certVerifyFail, both with code 5.
  auth().DoSecurityAuth(L"000000", L"umid-42", uauth::SECURITY_LOGIN_CODE);
  Received refused = Next();
  ASSERT_EQ(refused.type, "codeVerifyFail");
  EXPECT_EQ(refused.code, 5);
  auth().DoSecurityAuth(L"111111", L"umid-42", uauth::SECURITY_LOGIN_CERT);
  refused = Next();
  ASSERT_EQ(refused.type, "certVerifyFail");
  EXPECT_EQ(refused.code, 5);

  // Refusals keep the connection: the right code still logs in.
  auth().DoSecurityAuth(L"246810", L"umid-42", uauth::SECURITY_LOGIN_CODE);
  // Success after a second factor carries empty device fields, and its server time equals the one
  // in need2ndAuth.
  const Received ok = Next();
  ASSERT_EQ(ok.type, "authOk");
  EXPECT_EQ(ok.ok.shortUid, L"dave");
  EXPECT_EQ(ok.ok.loginToken, L"lt-dave");
  EXPECT_EQ(ok.ok.machineId, L"");
  EXPECT_EQ(ok.ok.adapterDigest, L"");
  EXPECT_EQ(ok.ok.uaData, L"");
  EXPECT_EQ(ok.ok.serverTime, 1700000000);
  // Even without keep flags the connection stays open after a second factor.
  EXPECT_EQ(Settle(), 0u);
  EXPECT_EQ(CallCount("ScSession/stop"), 0);
}

// A login type that is neither code nor cert turns the same refusal into authFail, and the
// connection is stopped, so this login is over.
TEST_F(SecondFactorTest, ARefusalOfAnotherTypeEndsTheLogin) {
  NeedSecondFactor(L"dave");
  auth().DoSecurityAuth(L"000000", L"umid-42", uauth::SecurityLoginType{7});
  const Received refused = Next();
  ASSERT_EQ(refused.type, "authFail");
  EXPECT_EQ(refused.code, 5);
  EXPECT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
}

// The host starts another login while the code check of the first is on its way: the
// late success must not report the newer login's account with the first one's tokens.
TEST_F(SecondFactorTest, ALateSecondFactorSuccessNeverReportsTheNextLoginsAccount) {
  NeedSecondFactor(L"dave");
  // Holding the login2 answer for 500 ms leaves room for alice's whole login to finish first; the
  // assert on shortUid below catches a run where it did not.
  gateway_->SetFaults({"delay:LogonProxy/login2=500"});
  auth().DoSecurityAuth(L"246810", L"umid-42", uauth::SECURITY_LOGIN_CODE);
  ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("LogonProxy/login2") == 1; }));
  Login(L"alice", base::UTF8ToWide(kPassword));
  const Received first = Next();
  ASSERT_EQ(first.type, "authOk");
  ASSERT_EQ(first.ok.shortUid, L"alice") << "alice's login took longer than dave's answer was held";
  // Alice's account must come with alice's own token, so dave's held answer has not mixed into her
  // record.
  const Received next = LoginAnsweredLast(L"alice");
  ASSERT_EQ(next.type, "authOk");
  EXPECT_EQ(next.ok.shortUid, L"alice");
  EXPECT_EQ(next.ok.loginToken, L"lt-alice");
  EXPECT_EQ(Settle(), 0u);
}

// Both queries are out before either answer comes back: each failure is read
// as a failure of the last query sent, whatever its answer says.
TEST_F(SecondFactorTest, FailedQueriesFollowTheLastQuerySent) {
  NeedSecondFactor(L"gina");
  // Holding queryAuthData for 150 ms puts both queries on the wire before either answer. Each
  // failure takes the record type of the last query sent: sendCodeFail here, where the code
  // request went last.
  gateway_->SetFaults({"delay:LogonProxy/queryAuthData=150"});
  auth().DoSecurityMethod();
  auth().DoSecuritySendCode();
  for (int answer = 0; answer < 2; ++answer) {
    const Received fail = Next();
    EXPECT_EQ(fail.type, "sendCodeFail") << answer;
    EXPECT_EQ(fail.code, 3);
  }
  EXPECT_EQ(Settle(), 0u);
  EXPECT_EQ(CallCount("ScSession/stop"), 0) << "a failed code request keeps the login";

  // Reversed order: the products query is now last, so both failures read as authFail, which ends
  // the login.
  auth().DoSecuritySendCode();
  auth().DoSecurityMethod();
  for (int answer = 0; answer < 2; ++answer) {
    const Received fail = Next();
    EXPECT_EQ(fail.type, "authFail") << answer;
    EXPECT_EQ(fail.code, 3);
  }
  EXPECT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
  EXPECT_EQ(Settle(), 0u);
  EXPECT_EQ(CallCount("ScSession/stop"), 1) << "the first failure ended the login; the second only reports";
}

class WebTokenTest : public AuthTest {
 protected:
  // The sign-on URL of the shared instance, which the exchange fills.
  static std::wstring SignOnUrl() {
    // Fetches the instance through the registry on each call and releases both references before
    // returning, so the URL is built with whatever key the service holds at that moment.
    zeph::IZephCOM* registry = nullptr;
    base::GetZephCOM(&registry);
    void* out = nullptr;
    EXPECT_GE(registry->CreateInstance(uauth::kSSOServiceClassId, "", uauth::kSSOServiceInterfaceId, &out, "", ""), 0);
    auto* signOn = static_cast<uauth::ISSOService*>(out);
    std::wstring url;
    signOn->SignIn(L"http://127.0.0.1/next", &url);
    signOn->Release();
    registry->Release();
    return url;
  }

  // The second Initialize flag is always on here; keepConnection decides whether the web token
  // exchange closes the connection afterwards.
  void LoggedIn(bool keepConnection) {
    auth().Initialize(keepConnection, true);
    Login(L"alice", L"alice-Secret-77");
    ASSERT_EQ(Next().type, "authOk");
  }
};

TEST_F(WebTokenTest, TheUrlIsSignedWithTheNewKeyFromInsideTheRecordsCallback) {
  LoggedIn(false);
  std::wstring url_inside;
  // inside_ runs within the record callback, so calling SignOnUrl there checks that the sign-on
  // service already holds the new key when vendomoToken is delivered.
  inside_ = [&](const Received& received) {
    if (received.type == "vendomoToken") url_inside = SignOnUrl();
  };
  auth().GetVendomoToken(L"ignored", L"biz-ok");
  const Received token = Next();
  ASSERT_EQ(token.type, "vendomoToken");
  EXPECT_EQ(token.token.signKey, L"sk-1");
  EXPECT_EQ(token.token.webPassSuffix, L"wp-1");
  EXPECT_EQ(token.token.tokenExtra, 7);
  // Both the uid and the web pass carry the account's full uid, the pass followed by the suffix
  // wp-1.
  EXPECT_NE(url_inside.find(L"uid=cnvantlealice&"), std::wstring::npos) << url_inside;
  EXPECT_NE(url_inside.find(L"webpas=cnvantlealicewp-1"), std::wstring::npos) << url_inside;
  EXPECT_EQ(url_inside.find(L"sk-1"), std::wstring::npos) << "the key signs and is never sent";
  // keepConnection is off: the exchange closes the connection.
  EXPECT_TRUE(channel_test::Eventually([&] { return CallCount("ScSession/stop") == 1; }));
}

TEST_F(WebTokenTest, RefusedAndUndecodableExchangesReportTheirCodes) {
  LoggedIn(true);
  // An unknown biz token is refused by the server with code 6, a bad one yields an answer that
  // cannot be decoded; with keepConnection on, neither closes the connection, so biz-ok still
  // succeeds after them.
  auth().GetVendomoToken(L"", L"biz-unknown");
  Received fail = Next();
  ASSERT_EQ(fail.type, "vendomoTokenFail");
  EXPECT_EQ(fail.code, 6);
  auth().GetVendomoToken(L"", L"biz-bad");
  fail = Next();
  ASSERT_EQ(fail.type, "vendomoTokenFail");
  EXPECT_EQ(fail.code, uauth::AUTH_ERR_RESPONSE);
  auth().GetVendomoToken(L"", L"biz-ok");
  EXPECT_EQ(Next().type, "vendomoToken");
  EXPECT_EQ(CallCount("ScSession/stop"), 0) << "keepConnection keeps it open";
}

// Another account logs in while the exchange is on its way: the late key must not sign
// that account's URLs.
TEST_F(WebTokenTest, ALateExchangeNeverSignsTheNextLoginsUrls) {
  LoggedIn(true);
  // The exchange answer is held 500 ms so the eleven login completes while it is still out; the
  // gateway reports that account as abc.
  gateway_->SetFaults({"delay:LogonProxy/getVendomoTokenByBizToken=500"});
  auth().GetVendomoToken(L"", L"biz-ok");
  ASSERT_TRUE(channel_test::Eventually([&] { return CallCount("LogonProxy/getVendomoTokenByBizToken") == 1; }));
  Login(L"eleven", base::UTF8ToWide(kPassword));
  const Received first = Next();
  ASSERT_EQ(first.type, "authOk");
  ASSERT_EQ(first.ok.shortUid, L"abc") << "the login took longer than the exchange's answer was held";
  EXPECT_EQ(LoginAnsweredLast(L"eleven").type, "authOk");
  // The held answer of alice's exchange carried wp-1; it must not show up in URLs signed after
  // eleven has logged in.
  EXPECT_EQ(SignOnUrl().find(L"wp-1"), std::wstring::npos) << SignOnUrl();
  EXPECT_EQ(Settle(), 0u);
}

}  // namespace
}  // namespace auth_test
