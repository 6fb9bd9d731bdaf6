// A signed-in host for the login benchmarks: one test gateway of its own with one
// account, the SDK service initialised on the calling thread (the host's UI thread
// from then on) and one authentication service. Native only, like the gateway.
#pragma once

#include <filesystem>
#include <memory>

#include "base/ref_counted.h"
#include "uauth/sdk_service.h"
#include "uauth/unified_auth_service.h"
#include "velkor/tests/channel/support/gateway_process.h"

namespace auth_test {
class TestDelegate;
}

namespace auth_bench {

class LoginRig {
 public:
  // `keepConnection` as the host passes it to Initialize. Aborts when the gateway does
  // not start: a benchmark without it has nothing to measure.
  explicit LoginRig(bool keepConnection);
  ~LoginRig();
  LoginRig(const LoginRig&) = delete;
  LoginRig& operator=(const LoginRig&) = delete;

  // Runs on the thread that made the rig. One login, DoAuth to ModelAuthOkParam; its
  // time in microseconds, or a negative value when it failed.
  double Login();
  // The next login starts from the idle channel and connects anew.
  void DropChannel();
  // What the constructor spent starting the gateway, which a host does not pay.
  double gatewayStartUs() const { return gateway_start_us_; }

 private:
  // Runs on this thread, inside RunUIMessageLoop.
  void Finish(bool ok);

  std::filesystem::path folder_;
  std::unique_ptr<channel_test::GatewayProcess> gateway_;
  uauth::ISDKService* sdk_ = nullptr;
  scoped_refptr<auth_test::TestDelegate> delegate_;
  uauth::IUnifiedAuthService* auth_ = nullptr;
  double gateway_start_us_ = 0;
  bool done_ = false;
  bool ok_ = false;
};

}  // namespace auth_bench
