/*
 * Drives one login through the auth service's subscriber lists. Start subscribes a handler to
 * every record before it calls Initialize and DoAuth, so the handlers are in place for any record
 * the login produces. Each handler prints its record, then either moves the exchange on or ends it
 * with Finish. Moving on can mean a retried DoAuth with a check code, a security-method request, a
 * second-factor code, or the business-token exchange. Finish sets finished_, after which every
 * record is ignored, and calls done_ once.
 */
#include "tools/signin/signin_session.h"

#include <utility>

#include "base/component_registry.h"
#include "base/strings.h"
#include "uauth/sso_service.h"

namespace signin {
namespace {

// One budget shared by code and certificate answers and by retries after a failed check.
constexpr int kSecondFactorTries = 3;

}  // namespace

SigninSession::SigninSession(const Options& options, uauth::IUnifiedAuthService& auth,
                             std::istream& in, std::ostream& out, std::ostream& prompts,
                             std::function<void()> done)
    : options_(options),
      auth_(auth),
      in_(in),
      out_(out),
      prompts_(prompts),
      done_(std::move(done)),
      printer_(options.json ? LineFormat::kJson : LineFormat::kReadable) {}

void SigninSession::Start() {
  Subscribe();
  auth_.Initialize(options_.keepConnection, options_.keepForToken);
  auth_.DoAuth(options_.uid, options_.password, uauth::LoginType{options_.tokenType}, L"");
}

template <typename P, typename Handler>
void SigninSession::On(uauth::SubscriberList<P>& list, Handler handler) {
  // this: records arrive on the UI loop, which main stops running before the session goes.
  list.Add(base::Callback<void(P)>([this, handler](P record) {
    // After Finish, records that still arrive are dropped, so a late record cannot print, prompt
    // or restart the exchange.
    if (!finished_) handler(record);
  }));
}

void SigninSession::Subscribe() {
  On(auth_.authOk, [this](const uauth::ModelAuthOkParam& ok) {
    out_ << printer_.Line(ok) << std::endl;
    loggedIn_ = true;
    // Without a business token the login alone ends the session. Otherwise the session waits for
    // the token record or its failure.
    if (options_.bizToken.empty()) return Finish();
    auth_.GetVendomoToken(L"", options_.bizToken);
  });
  On(auth_.needCheckCode, [this](const uauth::ModelNeedCheckCodeParam& need) {
    out_ << printer_.Line(need) << std::endl;
    const std::wstring code = Prompt("check code");
    // An empty answer, including end of input, gives up. Otherwise the login is re-sent with the
    // same credentials plus the code.
    if (code.empty()) return Finish();
    auth_.DoAuth(options_.uid, options_.password, uauth::LoginType{options_.tokenType}, code);
  });
  On(auth_.need2ndAuth, [this](const uauth::ModelNeed2ndAuthParam& need) {
    out_ << printer_.Line(need) << std::endl;
    auth_.DoSecurityMethod();
  });
  On(auth_.securityProduct, [this](const uauth::ModelSecurityProductParam& product) {
    out_ << printer_.Line(product) << std::endl;
    // When both are offered, the phone is chosen: the service is asked to send a code, and its
    // answer arrives as securityGenCode. With neither offered, the session ends.
    if (product.phone) return auth_.DoSecuritySendCode();
    if (product.cert) return AnswerSecondFactor(uauth::SECURITY_LOGIN_CERT, "certificate code");
    Finish();
  });
  On(auth_.securityGenCode, [this](const uauth::ModelSecurityGenCodeParam& sent) {
    out_ << printer_.Line(sent) << std::endl;
    AnswerSecondFactor(uauth::SECURITY_LOGIN_CODE, "verification code");
  });
  On(auth_.codeVerifyFail, [this](const uauth::ModelCodeVerifyFailParam& fail) {
    out_ << printer_.Line("ModelCodeVerifyFailParam", fail) << std::endl;
    AnswerSecondFactor(uauth::SECURITY_LOGIN_CODE, "verification code");
  });
  On(auth_.certVerifyFail, [this](const uauth::ModelCertVerifyFailParam& fail) {
    out_ << printer_.Line("ModelCertVerifyFailParam", fail) << std::endl;
    AnswerSecondFactor(uauth::SECURITY_LOGIN_CERT, "certificate code");
  });
  On(auth_.vendomoToken, [this](const uauth::ModelVendomoTokenParam& token) {
    out_ << printer_.Line(token) << std::endl;
    // From inside the record's callback: the URL is already signed with the new key.
    PrintSignOnUrl();
    Finish();
  });
  On(auth_.sendCodeFail, [this](const uauth::ModelSendCodeFailParam& fail) {
    out_ << printer_.Line("ModelSendCodeFailParam", fail) << std::endl;
    Finish();
  });
  On(auth_.vendomoTokenFail, [this](const uauth::ModelVenDomoTokenFailParam& fail) {
    out_ << printer_.Line("ModelVenDomoTokenFailParam", fail) << std::endl;
    Finish();
  });
  On(auth_.authFail, [this](const uauth::ModelAuthFailParam& fail) {
    out_ << printer_.Line("ModelAuthFailParam", fail) << std::endl;
    Finish();
  });
  On(auth_.netDisconnect, [this](const uauth::ModelNetDisConnectParam& lost) {
    out_ << printer_.Line(lost) << std::endl;
    Finish();
  });
}

std::wstring SigninSession::Prompt(const char* question) {
  prompts_ << question << ": " << std::flush;
  std::string line;
  std::getline(in_, line);
  // Strips a trailing carriage return, so input "123\r\n" gives "123". At end of input getline
  // leaves the line empty, which callers take as giving up.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Echoed, so that a scripted answer shows in the transcript.
  prompts_ << line << std::endl;
  return base::UTF8ToWide(line);
}

void SigninSession::AnswerSecondFactor(uauth::SecurityLoginType type, const char* question) {
  // Counted before prompting: with a budget of 3, the first three calls prompt and the fourth ends
  // the session without reading.
  if (++secondFactorTries_ > kSecondFactorTries) return Finish();
  const std::wstring code = Prompt(question);
  if (code.empty()) return Finish();
  auth_.DoSecurityAuth(code, options_.umid, type);
}

void SigninSession::PrintSignOnUrl() {
  // The shared instance of the registry holds the credentials of the exchange; one
  // made through the factory would start empty.
  zeph::IZephCOM* registry = nullptr;
  base::GetZephCOM(&registry);
  if (!registry) return;
  void* out = nullptr;
  // Success is a non-negative result with a non-null instance. Otherwise no URL is printed, and
  // the caller still finishes the session.
  if (registry->CreateInstance(uauth::kSSOServiceClassId, "", uauth::kSSOServiceInterfaceId, &out, "", "") >= 0 &&
      out) {
    auto* signOn = static_cast<uauth::ISSOService*>(out);
    std::wstring url;
    // The signed URL comes back through the out-parameter and is printed even if empty.
    signOn->SignIn(options_.ssoTarget, &url);
    out_ << printer_.SignOnUrl(url) << std::endl;
    signOn->Release();
  }
  registry->Release();
}

void SigninSession::Finish() {
  // Repeated calls, such as the timeout arriving after a final record, do nothing, so done_ runs
  // at most once.
  if (finished_) return;
  finished_ = true;
  done_();
}

}  // namespace signin
