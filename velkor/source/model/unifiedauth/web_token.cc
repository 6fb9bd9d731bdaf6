// The web token exchange: a business token for the signing key and web-pass
// suffix of signed sign-on URLs.
#include "base/strings.h"
#include "base/thread_checks.h"
#include "service/registry_instance.h"
#include "uauth/sso_service.h"
#include "unifiedauth/auth_log.h"
#include "unifiedauth/logon_json.h"
#include "unifiedauth/unified_auth_service.h"

using namespace uauth;

// The exchange is keyed by the uid of the stored login answer and the machine id sent with the
// last "login". SendLogonRequest tags it with the current login number, which comes back to
// HandleGetTokenPacket.
void CUnifiedAuthService::GetVendomoTokenTask(const std::wstring& bizToken) {
  DCHECK_RUNS_ON(worker_.message_loop());
  logon::BizTokenReq exchange;
  exchange.uid = lastLogin_.uid;
  exchange.machineId = device_.machine_id;
  exchange.bizToken = logon::Utf8UpToNul(bizToken);
  SendLogonRequest(kRpcGetVendomoTokenByBizToken, logon::PackRequest(std::move(exchange)));
}

void CUnifiedAuthService::HandleGetTokenPacket(const std::string& body, uint32_t login) {
  DCHECK_RUNS_ON(worker_.message_loop());
  const bool current = turns_.IsCurrent(login);
  // The request carried lastLogin_.uid. If a newer login's answer has since replaced it (sent
  // under login 3, lastLoginOf_ now 4), the token would be set for another account, so it is
  // dropped with no record.
  if (AnswerReplacedSince(login)) {
    AUTH_LOG(logging::LOG_WARNING, L"CUnifiedAuthService::HandleGetTokenPacket", 664,
             L"web token of an ended login answered late; not used.");
    return;
  }
  logon::LogonResponse<logon::BizTokenRsp> response;
  // A body that cannot be unpacked becomes a fail record with AUTH_ERR_RESPONSE.
  if (response.UnpackData(body) != codec::PACK_OK) {
    ModelVenDomoTokenFailParam fail;
    fail.code = AUTH_ERR_RESPONSE;
    Notify(vendomoTokenFail, std::move(fail));
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleGetTokenPacket", 670,
             L"HandleGetTokenPacket unpackData error.");
    return;
  }
  const logon::BizTokenRsp& answer = response.body;
  // A non-zero retcode from the server is passed on unchanged as the fail code.
  if (answer.retcode != 0) {
    ModelVenDomoTokenFailParam fail;
    fail.code = answer.retcode;
    Notify(vendomoTokenFail, std::move(fail));
  } else {
    ModelVendomoTokenParam token;
    token.signKey = base::UTF8ToWide(answer.signKey);
    token.webPassSuffix = base::UTF8ToWide(answer.webPassSuffix);
    token.tokenExtra = answer.tokenExtra;
    // Before the record: a sign-on URL asked for from the host's callback is
    // already signed with the new key.
    scoped_refptr<ISSOService> signOn;
    GetRegistryInstance(kSSOServiceClassId, kSSOServiceInterfaceId, &signOn);
    // Without a registered sign-on service, only the record is delivered.
    if (signOn) signOn->SetSignOnInfo(base::UTF8ToWide(lastLogin_.uid), token.signKey, token.webPassSuffix);
    Notify(vendomoToken, std::move(token));
  }
  // Only the login under way may close the connection, and only when the host did not ask to keep
  // it. An answer of an ended login still delivers its record.
  if (current && !keepConnection_) Close();
}
