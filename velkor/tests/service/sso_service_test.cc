/*
 * Tests the SSO service as the registry hands it out. The service stores sign-on credentials and
 * builds the sign-on URL from them, from the delegate's application name, version and environment,
 * and from the server time kept by the time service. The fixture registers the library's classes
 * with the factory, puts a fake delegate in the holder and fetches both services, all under its
 * own at-exit manager. The last test checks the registry helper on failing lookups.
 */
#include "service/sso_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "base/strings.h"
#include "base/test_clock.h"
#include "service/registry_instance.h"
#include "service/sdk_config.h"
#include "service/sdk_delegate_holder.h"
#include "uauth/time_service.h"
#include "velkor/class_table.h"
#include "velkor/tests/service/fake_delegate.h"

namespace {

// The services of one process: the library's classes behind the registry, a
// delegate in environment 0, and a clock that stands still.
class SsoServiceTest : public ::testing::Test {
 protected:
  SsoServiceTest() {
    // Registration must come before the lookups below, which create the services through the
    // factory.
    velkor::RegisterClasses(GetZephCOMFactory());
    SdkDelegateHolder::Get().Set(&delegate_);
    GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &time_);
    GetRegistryInstance(uauth::kSSOServiceClassId, uauth::kSSOServiceInterfaceId, &sso_);
  }

  std::wstring SignIn(uauth::ISSOService* sso, const std::wstring& default_url) {
    // Filled beforehand so the tests show that SignIn replaces the out text instead of appending
    // to it.
    std::wstring url = L"previous content";
    EXPECT_EQ(sso->SignIn(default_url, &url), 0);
    return url;
  }

  base::TestClock clock_{5'000'000'000};
  FakeDelegate delegate_;
  // Destroyed after the two service pointers and before delegate_, so the registry and holder let
  // go of their objects while the fake delegate still exists.
  base::AtExitManager at_exit_;  // a fresh registry and holder per test
  scoped_refptr<uauth::ITimeService> time_;
  scoped_refptr<uauth::ISSOService> sso_;
};

TEST_F(SsoServiceTest, SignInSignsWithTheSharedServerTimeAndTheStoredCredentials) {
  ASSERT_TRUE(time_ && sso_);
  // A server time of 1000 becomes time=1001 and enters the token as "u+1" + "1001" + "sign-key".
  time_->SetServerTime(1000);
  EXPECT_EQ(sso_->SetSignOnInfo(L"u+1", L"sign-key", L"-pass"), 0);

  const std::wstring url = SignIn(sso_.get(), L"http://127.0.0.1/next page");
  // The base is the config's auto-login URL, which already carries a query, so "&" joins the rest;
  // the asker values come from the fake delegate.
  EXPECT_EQ(url, SdkConfig::Get().GetValue(SdkConfig::kAutoLogin) + L"&uid=u%2b1&token=" +
                     base::UTF8ToWide(base::MD5String("u+11001sign-key")) +
                     L"&act=SignIn&time=1001&asker=Host%20App&asker_version=3.2.1"
                     L"&defaulturl=http%3a%2f%2f127.0.0.1%2fnext%20page&webpas=u%2b1-pass");
  EXPECT_EQ(SignIn(sso_.get(), L"http://127.0.0.1/next page"), url) << "same second, same URL";

  scoped_refptr<uauth::ISSOService> again;
  GetRegistryInstance(uauth::kSSOServiceClassId, uauth::kSSOServiceInterfaceId, &again);
  EXPECT_EQ(again.get(), sso_.get()) << "the registry hands out one shared instance";
}

TEST_F(SsoServiceTest, EnvironmentIsReadAtEverySignIn) {
  // Environment 1 yields an https base and 0 an http one, and the change takes effect without a
  // new service.
  delegate_.environment = 1;
  std::wstring production = SignIn(sso_.get(), L"");
  delegate_.environment = 0;
  std::wstring test = SignIn(sso_.get(), L"");
  EXPECT_EQ(production.rfind(L"https://", 0), 0u);
  EXPECT_EQ(test.rfind(L"http://", 0), 0u);
}

TEST_F(SsoServiceTest, InstanceFromTheFactoryStartsEmpty) {
  // A factory-made object keeps its own credentials: those set on the shared one leave its uid and
  // webpas empty, and it holds a single reference.
  sso_->SetSignOnInfo(L"shared-user", L"k", L"s");
  void* out = nullptr;
  ASSERT_EQ(GetZephCOMFactory()->CreateInstance(uauth::kSSOServiceClassId,
                                                uauth::kSSOServiceInterfaceId, &out),
            0);
  auto* own = static_cast<uauth::ISSOService*>(out);
  const std::wstring url = SignIn(own, L"");
  EXPECT_NE(url.find(L"&uid=&token="), std::wstring::npos) << url;
  EXPECT_EQ(url.substr(url.size() - 8), L"&webpas=");
  EXPECT_EQ(own->Release(), 0);
}

TEST_F(SsoServiceTest, CredentialsChangingDuringSignInAreNeverMixed) {
  std::atomic<bool> stop{false};
  // The writer keeps uid, key and suffix on one digit, so any URL whose webpas differs from the
  // uid's digit mixes two updates.
  std::thread login_thread([&] {
    for (int i = 0; !stop; ++i) {
      std::wstring n = std::to_wstring(i % 10);
      sso_->SetSignOnInfo(L"user" + n, L"key" + n, L"-suffix" + n);
    }
  });
  bool mixed = false;
  for (int i = 0; i < 300 && !mixed; ++i) {
    std::wstring url = SignIn(sso_.get(), L"");
    size_t uid = url.find(L"&uid=user");
    size_t webpas = url.find(L"&webpas=user");
    if (uid == std::wstring::npos) continue;  // before the first SetSignOnInfo
    // The nine characters of "&uid=user" lead to the digit, and the eight of "&webpas=" lead to
    // the webpas value.
    wchar_t n = url[uid + 9];
    mixed = webpas == std::wstring::npos || url.substr(webpas + 8) != std::wstring(L"user") + n +
                                                                         L"-suffix" + n;
  }
  stop = true;
  login_thread.join();
  EXPECT_FALSE(mixed);
}

TEST(RegistryInstanceTest, UnknownClassFailsAndReleasesWhatTheOutPointerHeld) {
  base::AtExitManager at_exit;
  velkor::RegisterClasses(GetZephCOMFactory());
  scoped_refptr<uauth::ITimeService> time;
  ASSERT_GE(GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &time), 0);
  ASSERT_TRUE(time);
  uauth::ITimeService* held = time.get();
  // An extra reference lets the test read the count after the failing call.
  held->AddRef();

  // A failed lookup empties the out pointer and releases what it held, so after the test's own
  // Release only one reference is left.
  EXPECT_LT(GetRegistryInstance("{00000000-0000-0000-0000-000000000000}",
                                uauth::kTimeServiceInterfaceId, &time),
            0);
  EXPECT_FALSE(time);
  EXPECT_EQ(held->Release(), 1) << "only the registry's own reference is left";
  EXPECT_LT(GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kSSOServiceInterfaceId, &time), 0)
      << "an interface the class does not offer";
  EXPECT_FALSE(time);
}

}  // namespace
