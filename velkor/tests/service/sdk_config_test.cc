/*
 * Checks how SdkConfig picks its endpoint set from the delegate's environment. 0 gives the test
 * login page and gateway, and 1 gives production without an address service. 2, 7 and -1 give
 * production with the allot template and the fallback gateway, and with no delegate the login page
 * and allot template are the same. GetValue builds the set from the current environment, and
 * GetAddresses returns what the last GetValue built. The threaded tests change the environment
 * while other threads read, and check that no caller sees parts of two sets.
 */
#include "service/sdk_config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "service/deployment_values.h"
#include "service/sdk_delegate_holder.h"
#include "velkor/tests/service/fake_delegate.h"

namespace {

// The host macros come from deployment_values.h and are joined to the literals at compile time.
const std::wstring kTestLoginPage =
    L"http://" VELKOR_TEST_LOGIN_HOST L"/member/loginByIm.do?_input_charset=utf-8";
const std::wstring kLoginPage =
    L"https://" VELKOR_LOGIN_HOST L"/member/loginByIm.do?_input_charset=utf-8";
const std::wstring kAllotTemplate =
    L"http://" VELKOR_ALLOT_HOST L"/imlogingw/tcp60login?ver=%ls&devid=%ls";

class SdkConfigTest : public ::testing::Test {
 protected:
  void UseDelegate(int32_t environment) {
    // The environment is set before the delegate is registered, so the first lookup already sees
    // it.
    delegate_.environment = environment;
    SdkDelegateHolder::Get().Set(&delegate_);
  }

  // Members are built in declaration order, so SdkConfig::Get() runs after at_exit_ exists. They
  // are destroyed in reverse, so at_exit_ tears down the configuration and holder while delegate_
  // is still alive.
  FakeDelegate delegate_;
  base::AtExitManager at_exit_;  // fresh configuration and holder per test
  SdkConfig& config_ = SdkConfig::Get();
};

TEST_F(SdkConfigTest, EnvironmentPicksTheEndpointSet) {
  struct Case {
    int32_t environment;
    std::wstring autologin;
    std::wstring allot;
    std::wstring address;
  };
  const Case cases[] = {
      {0, kTestLoginPage, L"", VELKOR_TEST_GATEWAY L":13000"},
      {1, kLoginPage, L"", VELKOR_GATEWAY L":80"},
      {2, kLoginPage, kAllotTemplate, VELKOR_FALLBACK_GATEWAY L":80"},
      {7, kLoginPage, kAllotTemplate, VELKOR_FALLBACK_GATEWAY L":80"},
      {-1, kLoginPage, kAllotTemplate, VELKOR_FALLBACK_GATEWAY L":80"},
  };
  for (const Case& c : cases) {
    UseDelegate(c.environment);
    EXPECT_EQ(config_.GetValue(SdkConfig::kAutoLogin), c.autologin) << c.environment;
    EXPECT_EQ(config_.GetValue(SdkConfig::kNexaAllot), c.allot) << c.environment;
    EXPECT_EQ(config_.GetAddresses(), std::vector<std::wstring>{c.address}) << c.environment;
    const SdkConfig::ChannelEndpoints endpoints = config_.GetChannelEndpoints();
    EXPECT_EQ(endpoints.allot_url, c.allot) << c.environment;
    EXPECT_EQ(endpoints.default_server, c.address) << c.environment;
  }
}

TEST_F(SdkConfigTest, WithoutADelegateTheProductionSetWithTheAddressServiceIsUsed) {
  EXPECT_EQ(config_.GetValue(SdkConfig::kAutoLogin), kLoginPage);
  EXPECT_EQ(config_.GetValue(SdkConfig::kNexaAllot), kAllotTemplate);
}

TEST_F(SdkConfigTest, AddressesFollowTheLastLookupWithoutRebuilding) {
  EXPECT_TRUE(config_.GetAddresses().empty()) << "nothing is built before the first lookup";
  UseDelegate(1);
  config_.GetValue(SdkConfig::kAutoLogin);
  EXPECT_EQ(config_.GetAddresses(), std::vector<std::wstring>{VELKOR_GATEWAY L":80"});
  delegate_.environment = 0;
  EXPECT_EQ(config_.GetAddresses(), std::vector<std::wstring>{VELKOR_GATEWAY L":80"})
      << "GetAddresses alone does not see the new environment";
  config_.GetValue(SdkConfig::kAutoLogin);
  EXPECT_EQ(config_.GetAddresses(), std::vector<std::wstring>{VELKOR_TEST_GATEWAY L":13000"});
}

TEST_F(SdkConfigTest, UnknownKeyIsEmpty) {
  EXPECT_EQ(config_.GetValue(L"unknown"), L"");
  EXPECT_EQ(config_.GetValue(L""), L"");
}

TEST_F(SdkConfigTest, ConcurrentLookupsAlwaysSeeOneWholeSet) {
  UseDelegate(0);
  std::atomic<bool> torn{false};
  auto look_up = [&] {
    for (int i = 0; i < 500; ++i) {
      std::wstring autologin = config_.GetValue(SdkConfig::kAutoLogin);
      if (autologin != kTestLoginPage && autologin != kLoginPage) torn = true;
      if (config_.GetAddresses().size() != 1) torn = true;
    }
  };
  std::thread login_thread(look_up);
  std::thread host_thread(look_up);
  // The main thread cycles through environments 0, 1 and 2 while two threads read. Every read must
  // be one of the two login pages, with exactly one address.
  for (int i = 0; i < 500; ++i) delegate_.environment = i % 3;
  login_thread.join();
  host_thread.join();
  EXPECT_FALSE(torn);
}

// The channel is started with an address service and a fallback gateway of the
// same environment, even while the host signs on in another one meanwhile.
TEST_F(SdkConfigTest, ChannelEndpointsNeverMixTwoEnvironments) {
  UseDelegate(0);
  std::atomic<bool> mixed{false};
  std::atomic<bool> done{false};
  std::thread host_thread([&] {
    while (!done) config_.GetValue(SdkConfig::kAutoLogin);
  });
  for (int i = 0; i < 2000; ++i) {
    // Only 0 and 2 alternate here, because environment 1 has no allot URL but the production
    // gateway, which the check below would count as mixed.
    delegate_.environment = (i % 2) * 2;  // the test set, then production with the address service
    const SdkConfig::ChannelEndpoints endpoints = config_.GetChannelEndpoints();
    const bool test_gateway = endpoints.default_server == VELKOR_TEST_GATEWAY L":13000";
    // An empty allot URL must come with the test gateway, and a non-empty one without it.
    if (endpoints.allot_url.empty() != test_gateway) mixed = true;
  }
  done = true;
  host_thread.join();
  EXPECT_FALSE(mixed);
}

}  // namespace
