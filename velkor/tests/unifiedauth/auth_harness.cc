/*
 * Builds the fixture behind the authentication end-to-end tests. SetUp obtains the shared channel,
 * writes the accounts JSON into a temporary folder, starts a gateway with the subclass's faults
 * plus that file, points the channel at it, then initialises the SDK service and makes the first
 * service. MakeService subscribes to each of the service's twelve lists with a callback that
 * appends a Received to received_, runs inside_, and quits the UI loop once awaited_ records
 * exist. WaitForRecords and Next drive the UI loop on this thread until enough records arrived,
 * with QuitUILoopAfter bounding each wait. TearDown empties every list before shutting the rest
 * down.
 */
#include "velkor/tests/unifiedauth/auth_harness.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/logging.h"
#include "base/ref_counted.h"
#include "base/strings.h"
#include "base/ui_message_loop.h"
#include "unifiedauth/auth_dependencies.h"
#include "velkor/class_table.h"
#include "velkor/tests/channel/support/channel_harness.h"
#include "velkor/tests/unifiedauth/gateway_channel.h"
#include "velkor/tests/unifiedauth/test_delegate.h"
#include "zeph/zeph_com.h"

namespace auth_test {
namespace {

template <typename Interface>
Interface* Create(const char* clsid, const char* iid) {
  void* out = nullptr;
  // A failed creation is reported but not fatal here, so out may come back null; SetUp asserts on
  // the SDK service it creates.
  EXPECT_EQ(GetZephCOMFactory()->CreateInstance(clsid, iid, &out), 0);
  return static_cast<Interface*>(out);
}

// Quits the UI loop once `timeout` has passed, unless it is gone by then: the bound
// of a wait, which matters only when what the test waits for never comes.
class QuitUILoopAfter {
 public:
  // The watchdog thread starts as soon as the object is built, so the timeout counts from
  // construction.
  explicit QuitUILoopAfter(std::chrono::milliseconds timeout)
      : thread_([this, timeout] {
          std::unique_lock<std::mutex> lock(lock_);
          // The predicate is checked before waiting, so a destructor that set gone_ before this
          // thread took the lock still ends the wait at once instead of after the full timeout.
          if (changed_.wait_for(lock, timeout, [this] { return gone_; })) return;
          // Set under the lock before quitting, so a caller whose loop returns because of this
          // quit already sees Fired() as true.
          fired_ = true;
          base::QuitUIMessageLoop();
        }) {}
  // Setting gone_ and then joining means no quit can be posted after the object is gone.
  ~QuitUILoopAfter() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      gone_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  bool Fired() const {
    std::lock_guard<std::mutex> lock(lock_);
    return fired_;
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool gone_ = false;   // Guarded by lock_
  bool fired_ = false;  // Guarded by lock_
  std::thread thread_;  // last: it uses the members above
};

// Empties one subscriber list under the list's own lock.
template <typename P>
void ClearList(uauth::SubscriberList<P>& list) {
  base::AutoLock guard(list.lock);
  list.entries.clear();
}

}  // namespace

nlohmann::json DemoAccounts() {
  nlohmann::json accounts = nlohmann::json::parse(R"({"accounts": [
    {"login": "alice", "uid": "cnvantlealice", "userId": "1001", "loginToken": "lt-alice",
     "serverTime": 1760000000, "tokens": {"3": "alice-token"},
     "webTokens": {"biz-ok": {"signKey": "sk-1", "webPassSuffix": "wp-1", "tokenExtra": 7},
                   "biz-bad": {"undecodable": true}}},
    {"login": "carol", "uid": "cnvantlecarol", "userId": "1003",
     "checkCode": {"code": "4711", "url": "http://127.0.0.1/cc.png", "sessionId": "cc-carol"}},
    {"login": "dave", "uid": "cnvantledave", "userId": "1004", "loginToken": "lt-dave",
     "serverTime": 1700000000,
     "secondFactor": {"code": "246810", "verifyHint": "phone 138****1234", "phoneNo": "138****1234",
                      "phone": true, "cert": true, "order": "phone,cert", "token": "sf-dave"}},
    {"login": "gina", "uid": "cnvantlegina",
     "secondFactor": {"code": "1", "token": "sf-gina", "productsResult": 3, "sendCodeResult": 3}},
    {"login": "erin", "refuse": {"result": 4, "errmsg": "account locked \u00e9"}},
    {"login": "frank", "garbage": true},
    {"login": "eleven", "uid": "12345678abc"},
    {"login": "seven", "uid": "1234567"}
  ]})");
  // Every account gets the same password from kPassword, so the tests and the accounts file agree
  // through one constant.
  for (nlohmann::json& account : accounts["accounts"]) account["password"] = kPassword;
  return accounts;
}

void AuthTest::SetUp() {
  // Called first because the shared channel's first use registers the classes and dependencies
  // that Create below relies on.
  GatewayChannel& channel = SharedGatewayChannel();
  at_exit_ = std::make_unique<base::AtExitManager>();
  data_dir_ = channel_test::MakeTempFolder("auth-data");
  const std::filesystem::path accounts = data_dir_ / "accounts.json";
  // The gateway reads the accounts from this file, passed to it through the faults on the next
  // lines.
  std::ofstream(accounts, std::ios::binary) << Accounts().dump();
  std::vector<std::string> faults = GatewayFaults();
  // The subclass's faults come first and the accounts path is appended, so a fixture overriding
  // GatewayFaults keeps the accounts.
  faults.push_back("accounts=" + channel_test::NativePath(accounts));
  std::string error;
  gateway_ = channel_test::GatewayProcess::Start(faults, error);
  // On failure the assertion returns from SetUp, leaving sdk_ and auth_ null.
  ASSERT_TRUE(gateway_) << error;
  // Each gateway has a port of its own, so the shared channel must be aimed at this test's gateway
  // before any service starts it.
  channel.PointAt(*gateway_);

  sdk_ = Create<uauth::ISDKService>(uauth::kSDKServiceClassId, uauth::kSDKServiceInterfaceId);
  ASSERT_NE(sdk_, nullptr);
  scoped_refptr<TestDelegate> delegate(new TestDelegate(data_dir_));
  // The delegate is rooted at data_dir_, the folder where the login test later reads log.log.
  sdk_->Init(delegate.get());
  auth_ = MakeService();
}

void AuthTest::TearDown() {
  // The services stay alive and registered with the channel: nothing of this test
  // may be called once it has ended.
  for (uauth::IUnifiedAuthService* service : services_) {
    ClearList(service->authOk);
    ClearList(service->needCheckCode);
    ClearList(service->need2ndAuth);
    ClearList(service->securityProduct);
    ClearList(service->securityGenCode);
    ClearList(service->sendCodeFail);
    ClearList(service->vendomoToken);
    ClearList(service->certVerifyFail);
    ClearList(service->codeVerifyFail);
    ClearList(service->vendomoTokenFail);
    ClearList(service->authFail);
    ClearList(service->netDisconnect);
    service->Release();
  }
  // The link is stopped, and the channel thread has done so, before the SDK service is shut down.
  SharedGatewayChannel().StopNow();
  if (sdk_) {
    bool done = false;
    // The completion arrives as a UI task; wait for it without spinning.
    sdk_->Uninit(base::Closure([&done] {
      done = true;
      base::QuitUIMessageLoop();
    }));
    while (!done) base::RunUIMessageLoop();
    sdk_->Release();
  }
  // Logging is shut down before the data folder, which holds the log file, is removed.
  logging::ShutdownLogging();
  gateway_.reset();
  at_exit_.reset();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(data_dir_, ignored);
}

uauth::IUnifiedAuthService* AuthTest::MakeService() {
  auto* service = Create<uauth::IUnifiedAuthService>(uauth::kUnifiedAuthServiceClassId,
                                                     uauth::kUnifiedAuthServiceInterfaceId);
  services_.push_back(service);
  // record returns, for one record type, a callback that builds a Received, lets fill copy the
  // parameter's fields into it, and stores it.
  auto record = [this](const char* type, auto fill) {
    return [this, type, fill](auto param) {
      Received received;
      received.type = type;
      fill(received, param);
      received_.push_back(received);
      // inside_ runs after the push, so it sees received_ already holding this record.
      if (inside_) inside_(received);
      // awaited_ is SIZE_MAX outside WaitForRecords, so a record quits the loop only while a wait
      // is in progress.
      if (received_.size() >= awaited_) base::QuitUIMessageLoop();
    };
  };
  // Shared by the five failure lists, whose parameters all carry a code and a message.
  auto failure = [](Received& r, const uauth::ModelFailParam& fail) {
    r.code = fail.code;
    r.message = fail.message;
  };
  using namespace uauth;
  service->authOk.Add(base::Callback<void(ModelAuthOkParam)>(
      record("authOk", [](Received& r, const ModelAuthOkParam& p) { r.ok = p; })));
  service->needCheckCode.Add(base::Callback<void(ModelNeedCheckCodeParam)>(
      record("needCheckCode", [](Received& r, const ModelNeedCheckCodeParam& p) { r.needCode = p; })));
  service->need2ndAuth.Add(base::Callback<void(ModelNeed2ndAuthParam)>(
      record("need2ndAuth", [](Received& r, const ModelNeed2ndAuthParam& p) { r.need2nd = p; })));
  service->securityProduct.Add(base::Callback<void(ModelSecurityProductParam)>(
      record("securityProduct", [](Received& r, const ModelSecurityProductParam& p) { r.product = p; })));
  service->securityGenCode.Add(base::Callback<void(ModelSecurityGenCodeParam)>(
      record("securityGenCode", [](Received& r, const ModelSecurityGenCodeParam& p) { r.genCode = p; })));
  service->vendomoToken.Add(base::Callback<void(ModelVendomoTokenParam)>(
      record("vendomoToken", [](Received& r, const ModelVendomoTokenParam& p) { r.token = p; })));
  service->sendCodeFail.Add(base::Callback<void(ModelSendCodeFailParam)>(record("sendCodeFail", failure)));
  service->certVerifyFail.Add(base::Callback<void(ModelCertVerifyFailParam)>(record("certVerifyFail", failure)));
  service->codeVerifyFail.Add(base::Callback<void(ModelCodeVerifyFailParam)>(record("codeVerifyFail", failure)));
  service->vendomoTokenFail.Add(
      base::Callback<void(ModelVenDomoTokenFailParam)>(record("vendomoTokenFail", failure)));
  service->authFail.Add(base::Callback<void(ModelAuthFailParam)>(record("authFail", failure)));
  // A disconnect carries nothing the tests read, so only its type is recorded.
  service->netDisconnect.Add(base::Callback<void(ModelNetDisConnectParam)>(
      record("netDisconnect", [](Received&, const ModelNetDisConnectParam&) {})));
  return service;
}

void AuthTest::Login(const std::wstring& uid, const std::wstring& password, const std::wstring& checkCode) {
  // LoginType 0 is the password login; the token login test passes other values to DoAuth
  // directly.
  auth().DoAuth(uid, password, uauth::LoginType{0}, checkCode);
}

Received AuthTest::LoginAnsweredLast(const std::wstring& uid) {
  // Holds the answer back for 1000 milliseconds.
  gateway_->SetFaults({"delay:LogonProxy/login=1000"});
  Login(uid, base::UTF8ToWide(kPassword));
  return Next();
}

bool AuthTest::WaitForRecords(size_t count, std::chrono::milliseconds timeout) {
  // Set before running the loop so the record callback can quit it at exactly count records.
  awaited_ = count;
  {
    // The watchdog is scoped so its destructor has joined its thread before awaited_ is reset.
    QuitUILoopAfter watchdog(timeout);
    while (received_.size() < count && !watchdog.Fired()) base::RunUIMessageLoop();
  }
  // Reset so records arriving later, such as during Settle, do not post stray quits.
  awaited_ = SIZE_MAX;
  // Checked again rather than trusting the watchdog, because the last record may arrive just as
  // the timeout fires.
  return received_.size() >= count;
}

Received AuthTest::Next() {
  // consumed_ counts the records already returned; for example, with consumed_ at 2, this waits
  // for a third record and returns received_[2].
  if (!WaitForRecords(consumed_ + 1)) {
    // On timeout consumed_ stays put, so a later Next still returns the record if it comes.
    Received none;
    none.type = "none";
    return none;
  }
  return received_[consumed_++];
}

// One second matches the request limit passed to SetAuthDependenciesForTesting.
void AuthTest::PassTheRequestLimit() { clock_.Advance(base::TimeDelta::FromSeconds(1)); }

size_t AuthTest::Settle(base::TimeDelta by) {
  const size_t before = received_.size();
  // The clock moves first so requests past their limit time out, then Flush lets the channel
  // thread act on that, then the UI loop delivers whatever was posted.
  clock_.Advance(by);
  SharedGatewayChannel().Flush();
  base::RunUIMessageLoopUntilIdle();
  // The count covers records that arrived during these steps; consumed_ does not move.
  return received_.size() - before;
}

std::string AuthTest::LastBody(const std::string& call) const {
  const nlohmann::json stats = gateway_->Stats();
  // The gateway's stats hold the body as hex text.
  const std::string hex = stats["calls"][call]["lastBody"].get<std::string>();
  std::string bytes;
  // Each pair of hex digits becomes one byte, for example "0a1f" gives bytes 10 and 31; a trailing
  // odd digit is dropped because the loop needs i + 1 below the size.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace auth_test
