/*
 * Builds the signed sign-on URL from the stored credentials, the current server time, the
 * configured login page and the delegate's application name and version.
 */
#include "service/sso_service.h"

#include "service/registry_instance.h"
#include "service/sdk_config.h"
#include "service/sdk_delegate_holder.h"
#include "service/sign_on_url.h"
#include "uauth/time_service.h"

namespace {

std::optional<int64_t> CurrentServerTime() {
  scoped_refptr<uauth::ITimeService> time;
  GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &time);
  // Without a registered time service the URL gets an empty time text.
  if (!time) return std::nullopt;
  return time->GetServerTime(false);
}

}  // namespace

int32_t CSSOService::SignIn(const std::wstring& default_url, std::wstring* url) {
  // A null output pointer is accepted; nothing is built.
  if (!url) return 0;
  SignOnRequest request;
  request.server_time = CurrentServerTime();
  request.base_url = SdkConfig::Get().GetValue(SdkConfig::kAutoLogin);
  {
    // All three values are copied under one lock, so an overlapping SetSignOnInfo yields either
    // all old or all new values, never a mix.
    base::AutoLock guard(lock_);
    request.uid = uid_;
    request.sign_key = sign_key_;
    request.web_pass_suffix = web_pass_suffix_;
  }
  const SdkDelegateHolder& delegate = SdkDelegateHolder::Get();
  request.asker = delegate.GetAppName();
  request.asker_version = delegate.GetAppVersion();
  request.default_url = default_url;
  *url = BuildSignOnUrl(request);
  return 0;
}

int32_t CSSOService::SetSignOnInfo(const std::wstring& uid, const std::wstring& sign_key,
                                   const std::wstring& web_pass_suffix) {
  base::AutoLock guard(lock_);
  uid_ = uid;
  sign_key_ = sign_key;
  web_pass_suffix_ = web_pass_suffix;
  return 0;
}
