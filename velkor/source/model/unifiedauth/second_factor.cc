// The second factor: asking for the account's methods, having a code sent, and
// completing the login with the code or a certificate check.
#include "base/strings.h"
#include "base/thread_checks.h"
#include "unifiedauth/auth_log.h"
#include "unifiedauth/login_states.h"
#include "unifiedauth/logon_json.h"
#include "unifiedauth/unified_auth_service.h"

using namespace uauth;

// Sends the second step with the uid and secondFactorToken of the last stored first-step answer,
// wrapping the code and umid in the login2 JSON. The type is stored before sending so that
// HandleSecurityLoginPacket can choose which failure to report.
void CUnifiedAuthService::DoSecurityAuthTask(const std::wstring& checkCode, const std::wstring& umid,
                                             SecurityLoginType type) {
  DCHECK_RUNS_ON(worker_.message_loop());
  // Sent in every state; outside ST_NEED_2ND_AUTH the machine goes to -1.
  ProcessEvent(EV_SECURITY_AUTH);
  logon::Login2Req login2;
  login2.uid = lastLogin_.uid;
  login2.data = logon::Login2Json(base::UTF8ToWide(lastLogin_.uid), umid, checkCode);
  login2.secondFactorToken = lastLogin_.secondFactorToken;
  securityLoginType_ = type;
  SendLogonRequest(kRpcLogin2, logon::PackRequest(std::move(login2), logon::kRouteByUid));
}

void CUnifiedAuthService::DoSecurityMethodTask() {
  DCHECK_RUNS_ON(worker_.message_loop());
  // Both queries go through SendAuthDataQuery with the stored uid and token; only the type text
  // and the JSON differ.
  SendAuthDataQuery(AUTH_DATA_PRODUCTS, logon::kProductsQuery,
                    logon::ProductsQueryJson(base::UTF8ToWide(lastLogin_.uid)));
}

void CUnifiedAuthService::DoSecuritySendCodeTask() {
  DCHECK_RUNS_ON(worker_.message_loop());
  SendAuthDataQuery(AUTH_DATA_GEN_CODE, logon::kGenCode,
                    logon::GenCodeJson(base::UTF8ToWide(lastLogin_.uid)));
}

void CUnifiedAuthService::SendAuthDataQuery(AuthDataKind kind, const char* type, std::string data) {
  DCHECK_RUNS_ON(worker_.message_loop());
  // Only the latest kind is kept, so with two queries outstanding, a failure of either is reported
  // as the later kind.
  authDataKind_ = kind;
  logon::AuthDataReq query;
  query.uid = lastLogin_.uid;
  query.type = type;
  query.data = std::move(data);
  query.secondFactorToken = lastLogin_.secondFactorToken;
  // No route key is given, so the outer request holds only the body.
  SendLogonRequest(kRpcQueryAuthData, logon::PackRequest(std::move(query)));
}

// `login` is the number of the login that the request was sent for, and the state machine moves
// only while that login is still current.
void CUnifiedAuthService::HandleSecurityLoginPacket(const std::string& body, uint32_t login) {
  DCHECK_RUNS_ON(worker_.message_loop());
  const bool current = turns_.IsCurrent(login);
  logon::LogonResponse<logon::Login2Rsp> response;
  if (response.UnpackData(body) != codec::PACK_OK) {
    if (current) ProcessEvent(EV_RSP_ERROR);
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleSecurityLoginPacket", 557,
             L" unpackData error.");
    return;
  }
  const uint32_t result = response.body.retcode;
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleSecurityLoginPacket", 563,
           L" login2Rsp rsp, retcode:%x", result);
  if (result != 0) {
    // A refused code or certificate leaves the state and the connection as they
    // are, so that the host can try again; any other type ends the login.
    const int32_t code = static_cast<int32_t>(result);
    if (securityLoginType_ == SECURITY_LOGIN_CERT) {
      ModelCertVerifyFailParam fail;
      fail.code = code;
      Notify(certVerifyFail, std::move(fail));
    } else if (securityLoginType_ == SECURITY_LOGIN_CODE) {
      ModelCodeVerifyFailParam fail;
      fail.code = code;
      Notify(codeVerifyFail, std::move(fail));
    } else {
      ReportRefusal(code, std::wstring(), current);
    }
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleSecurityLoginPacket", 606,
             L"HandleSecurityLoginPacket login fail,errcode:%x", result);
    return;
  }
  // Refusals above are reported even for an ended login, but a success goes on only when
  // AnswerReplacedSince returns false for the sending login.
  if (AnswerReplacedSince(login)) {
    AUTH_LOG(logging::LOG_WARNING, L"CUnifiedAuthService::HandleSecurityLoginPacket", 579,
             L"second factor of an ended login accepted late; not reported.");
    return;
  }
  if (current) ProcessEvent(EV_SECURITY_LOGIN_OK);
  // The server time and the account fields come from the stored first-step answer; only the tokens
  // come from this response.
  UpdateServerTime(lastLogin_.serverTime);
  // The device fields belong to the first step only.
  Notify(authOk, AuthOkFrom(lastLogin_, response.body.tokens));
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleSecurityLoginPacket", 585, L"login ok.");
}

// Reads a method-list or code-sending answer. `current` only decides whether an unpack failure or
// a refused method query feeds the state machine.
void CUnifiedAuthService::HandleSecurityMethodPacket(const std::string& body, bool current) {
  DCHECK_RUNS_ON(worker_.message_loop());
  logon::LogonResponse<logon::AuthDataRsp> response;
  if (response.UnpackData(body) != codec::PACK_OK) {
    if (current) ProcessEvent(EV_RSP_ERROR);
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleSecurityMethodPacket", 618,
             L"unpackData error.");
    return;
  }
  const logon::AuthDataRsp& answer = response.body;
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleSecurityMethodPacket", 624,
           L"authDataRsp rsp, retcode:%x", answer.retcode);
  if (answer.retcode != 0) {
    // Failures follow the last query sent; a failed method query ends the attempt.
    const int32_t code = static_cast<int32_t>(answer.retcode);
    if (authDataKind_ == AUTH_DATA_GEN_CODE) {
      ModelSendCodeFailParam fail;
      fail.code = code;
      Notify(sendCodeFail, std::move(fail));
    } else {
      ReportRefusal(code, std::wstring(), current);
    }
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleSecurityMethodPacket", 656,
             L"HandleSecurityMethodPacket error, retcode:%x", answer.retcode);
    return;
  }
  // Successes follow the answer's own type; the record goes out parsed or not.
  if (answer.type == logon::kProductsQuery) {
    Notify(securityProduct, logon::ReadSecurityProduct(answer.data));
  } else if (answer.type == logon::kGenCode) {
    // Any other type text is ignored, and no record reaches the host.
    Notify(securityGenCode, logon::ReadSecurityGenCode(answer.data));
  }
}
