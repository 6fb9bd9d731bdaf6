// The frame of the authentication service's end-to-end tests: a gateway of the
// test's own with an accounts file, the SDK service initialised on this thread
// (the UI thread), and a service made through the factory whose twelve lists
// record every record in arrival order.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/at_exit.h"
#include "base/test_clock.h"
#include "nexa/nexa_channel.h"
#include "uauth/sdk_service.h"
#include "uauth/unified_auth_service.h"
#include "velkor/tests/channel/support/gateway_process.h"

namespace auth_test {

// One record as the host received it: its type and its fields in a readable form.
struct Received {
  std::string type;
  int32_t code = 0;
  std::wstring message;
  uauth::ModelAuthOkParam ok;
  uauth::ModelNeed2ndAuthParam need2nd;
  uauth::ModelNeedCheckCodeParam needCode;
  uauth::ModelSecurityProductParam product;
  uauth::ModelSecurityGenCodeParam genCode;
  uauth::ModelVendomoTokenParam token;
};

// The accounts file of most tests (see tools/gateway/accounts.h).
nlohmann::json DemoAccounts();

// The password of every account of DemoAccounts().
inline constexpr char kPassword[] = "alice-Secret-77";

class AuthTest : public ::testing::Test {
 protected:

  void SetUp() override;
  void TearDown() override;

  // The gateway's faults from its start on.
  virtual std::vector<std::string> GatewayFaults() const { return {}; }
  virtual nlohmann::json Accounts() const { return DemoAccounts(); }

  // A new service through the factory, its lists recording into received_.
  uauth::IUnifiedAuthService* MakeService();
  uauth::IUnifiedAuthService& auth() { return *auth_; }

  void Login(const std::wstring& uid, const std::wstring& password, const std::wstring& checkCode = L"");
  // Runs the UI loop until `count` records arrived; false after `timeout`.
  bool WaitForRecords(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for exactly one more record and returns it (type "none" when none came).
  Received Next();
  // Logs `uid` in with the gateway holding its answer back for a second, longer than
  // any answer a test holds, and returns its record: on the one connection, whatever
  // came of the answers still held has been reported before it.
  Received LoginAnsweredLast(const std::wstring& uid);
  // Moves the channel's clock past the request limit (one second): a request that
  // is still unanswered times out now.
  void PassTheRequestLimit();
  // Moves the channel's clock on by `by`, by default past every request limit so that
  // each request still unanswered ends, lets the channel and the UI loop handle what
  // came of it and of everything received before, and returns how many records
  // arrived meanwhile.
  size_t Settle(base::TimeDelta by = base::TimeDelta::FromSeconds(60));
  int CallCount(const std::string& call) const { return gateway_->CallCount(call); }
  // The body of the last request of `call` that the gateway saw.
  std::string LastBody(const std::string& call) const;

  std::unique_ptr<base::AtExitManager> at_exit_;
  std::unique_ptr<channel_test::GatewayProcess> gateway_;
  std::filesystem::path data_dir_;
  uauth::ISDKService* sdk_ = nullptr;
  uauth::IUnifiedAuthService* auth_ = nullptr;
  std::vector<uauth::IUnifiedAuthService*> services_;
  base::TestClock clock_;  // the clock of the shared channel's limits during the test
  std::vector<Received> received_;
  size_t consumed_ = 0;
  size_t awaited_ = SIZE_MAX;  // the record count at which a record quits the UI loop
  // Runs inside every recorded record's callback, after it is recorded.
  std::function<void(const Received&)> inside_;
};

}  // namespace auth_test
