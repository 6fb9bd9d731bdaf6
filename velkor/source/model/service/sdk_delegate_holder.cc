/*
 * Keeps the host's delegate for the whole process and answers the library's questions about the
 * host through it. Set swaps a new reference in under the lock. Each getter first takes its own
 * reference through delegate(), then asks the delegate outside the lock through Ask. With no
 * delegate set, a getter returns an empty value, or kDefaultEnvironment for the environment.
 */
#include "service/sdk_delegate_holder.h"

#include "base/lazy_instance.h"

namespace {

base::LazyInstance<SdkDelegateHolder> g_holder;

// The delegate's answer, or `fallback` when there is no delegate.
template <typename Result>
Result Ask(const scoped_refptr<uauth::ISDKDelegate>& delegate,
           Result (uauth::ISDKDelegate::*question)(), Result fallback) {
  // The call goes through the caller's reference, so a concurrent Set cannot free the delegate
  // while it is being asked.
  return delegate ? (delegate.get()->*question)() : fallback;
}

}  // namespace

SdkDelegateHolder& SdkDelegateHolder::Get() { return g_holder.Get(); }

SdkDelegateHolder::~SdkDelegateHolder() { Set(nullptr); }

void SdkDelegateHolder::Set(uauth::ISDKDelegate* delegate) {
  // Building the reference before taking the lock adds the new reference; after the swap this
  // variable holds the old delegate instead.
  scoped_refptr<uauth::ISDKDelegate> previous(delegate);
  {
    base::AutoLock guard(lock_);
    std::swap(previous, delegate_);
  }
  // The previous one is released here, outside the lock: its Release is the
  // host's code.
}

scoped_refptr<uauth::ISDKDelegate> SdkDelegateHolder::delegate() const {
  base::AutoLock guard(lock_);
  // Returns a copy, so the caller keeps the delegate alive after the lock is dropped.
  return delegate_;
}

std::wstring SdkDelegateHolder::GetAppName() const {
  return Ask(delegate(), &uauth::ISDKDelegate::GetAppName, std::wstring());
}

std::wstring SdkDelegateHolder::GetAppVersion() const {
  return Ask(delegate(), &uauth::ISDKDelegate::GetAppVersion, std::wstring());
}

base::FilePath SdkDelegateHolder::GetDataDir() const {
  return Ask(delegate(), &uauth::ISDKDelegate::GetDataDir, base::FilePath());
}

std::wstring SdkDelegateHolder::GetUmid() const {
  return Ask(delegate(), &uauth::ISDKDelegate::GetUmid, std::wstring());
}

int32_t SdkDelegateHolder::GetEnvironment() const {
  return Ask(delegate(), &uauth::ISDKDelegate::GetEnvironment, kDefaultEnvironment);
}

SdkDelegateHolder::Proxy SdkDelegateHolder::GetProxy() const {
  Proxy proxy;
  // Only a present delegate is asked; otherwise every field keeps its default from Proxy.
  if (const scoped_refptr<uauth::ISDKDelegate> current = delegate()) {
    current->GetProxy(&proxy.type, &proxy.host, &proxy.port, &proxy.user, &proxy.password,
                      &proxy.unused);
  }
  return proxy;
}
