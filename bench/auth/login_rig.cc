/*
 * Builds a full sign-in path for the benchmarks. It starts a gateway process with one account,
 * points the shared gateway channel at it, and creates the SDK and unified auth services through
 * the ZephCOM factory, with a test delegate working in a temp folder. Login issues DoAuth and runs
 * the UI loop on the calling thread until authOk or authFail calls Finish, which records the
 * outcome and quits the loop. Login returns the elapsed microseconds, or -1 on failure.
 * DropChannel stops the shared channel, so the next login must connect anew. Set-up aborts if the
 * gateway cannot start.
 */
#include "bench/auth/login_rig.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/ui_message_loop.h"
#include "velkor/tests/unifiedauth/gateway_channel.h"
#include "velkor/tests/unifiedauth/test_delegate.h"
#include "zeph/zeph_com.h"

namespace auth_bench {
namespace {

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

template <typename Interface>
Interface* Create(const char* clsid, const char* iid) {
  void* out = nullptr;
  // The void pointer is cast to the interface the caller names, so the class and interface ids
  // passed must match Interface.
  GetZephCOMFactory()->CreateInstance(clsid, iid, &out);
  return static_cast<Interface*>(out);
}

}  // namespace

LoginRig::LoginRig(bool keepConnection) {
  // An overwrite flag of 0 keeps any VELKOR_GATEWAY already set in the environment; only otherwise
  // is AUTH_BENCH_GATEWAY used.
  setenv("VELKOR_GATEWAY", AUTH_BENCH_GATEWAY, 0);
  auth_test::GatewayChannel& channel = auth_test::SharedGatewayChannel();
  folder_ = channel_test::MakeTempFolder("auth-bench");
  std::ofstream(folder_ / "accounts.json")
      << R"({"accounts":[{"login":"alice","password":"bench-secret","uid":"cnvantlealice"}]})";
  std::string error;
  const auto gatewayStart = std::chrono::steady_clock::now();
  gateway_ = channel_test::GatewayProcess::Start(
      {"accounts=" + channel_test::NativePath(folder_ / "accounts.json")}, error);
  if (!gateway_) std::abort();
  // The gateway's start time is kept apart so that a caller can take it out of its set-up figure.
  gateway_start_us_ = MicrosecondsSince(gatewayStart);
  channel.PointAt(*gateway_);
  sdk_ = Create<uauth::ISDKService>(uauth::kSDKServiceClassId, uauth::kSDKServiceInterfaceId);
  delegate_ = new auth_test::TestDelegate(folder_);
  sdk_->Init(delegate_.get());
  auth_ = Create<uauth::IUnifiedAuthService>(uauth::kUnifiedAuthServiceClassId,
                                             uauth::kUnifiedAuthServiceInterfaceId);
  auth_->authOk.Add(base::Callback<void(uauth::ModelAuthOkParam)>([this](uauth::ModelAuthOkParam) {
    Finish(true);
  }));
  auth_->authFail.Add(base::Callback<void(uauth::ModelAuthFailParam)>([this](uauth::ModelAuthFailParam) {
    Finish(false);
  }));
  auth_->Initialize(keepConnection, false);
}

// The services and the channel live until the process ends, as in a host.
LoginRig::~LoginRig() = default;

double LoginRig::Login() {
  // Cleared before DoAuth so that a Finish from the previous login cannot end this login's wait.
  done_ = false;
  const auto start = std::chrono::steady_clock::now();
  auth_->DoAuth(L"alice", L"bench-secret", uauth::LoginType{0}, L"");
  // The loop sleeps until a record arrives: spinning here would take one of the
  // cores that the login's own threads need.
  while (!done_) base::RunUIMessageLoop();
  // The time includes the loop's return after Finish, not only the auth exchange.
  const double us = MicrosecondsSince(start);
  return ok_ ? us : -1;
}

void LoginRig::DropChannel() { auth_test::SharedGatewayChannel().StopNow(); }

void LoginRig::Finish(bool ok) {
  ok_ = ok;
  done_ = true;
  // Quitting ends only the current RunUIMessageLoop call; Login then sees done_ and stops running
  // the loop.
  base::QuitUIMessageLoop();
}

}  // namespace auth_bench
