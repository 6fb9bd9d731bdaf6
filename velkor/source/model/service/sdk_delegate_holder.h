// The host's delegate, held for the whole library. Other parts reach the
// delegate only through here and get empty defaults while there is none.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_path.h"
#include "base/lock.h"
#include "base/ref_counted.h"
#include "uauth/sdk_service.h"

// One process-wide instance (Get); destroyed, releasing the delegate, by the
// base library's at-exit processing.
//
// Safe from any thread: every question holds its own reference to the delegate
// for the length of the call, so a Set on the UI thread (or the at-exit
// release) that drops the last other reference cannot free the delegate under
// a login thread that is asking it.
class SdkDelegateHolder {
 public:
  // The environment reported while there is no delegate: production.
  static constexpr int32_t kDefaultEnvironment = 2;

  struct Proxy {
    int32_t type = 0;
    std::wstring host, port, user, password, unused;
  };

  static SdkDelegateHolder& Get();

  SdkDelegateHolder() = default;
  ~SdkDelegateHolder();
  SdkDelegateHolder(const SdkDelegateHolder&) = delete;
  SdkDelegateHolder& operator=(const SdkDelegateHolder&) = delete;

  // Takes a reference on `delegate` (may be null) and releases the previous one.
  void Set(uauth::ISDKDelegate* delegate);
  // The current delegate with a reference of the caller's; null when there is none.
  scoped_refptr<uauth::ISDKDelegate> delegate() const;

  std::wstring GetAppName() const;
  std::wstring GetAppVersion() const;
  base::FilePath GetDataDir() const;
  std::wstring GetUmid() const;
  int32_t GetEnvironment() const;
  // The host's proxy; without a delegate the default (type 0, empty strings)
  // and the delegate is not asked.
  Proxy GetProxy() const;

 private:
  mutable base::Lock lock_;
  scoped_refptr<uauth::ISDKDelegate> delegate_;  // Guarded by lock_
};
