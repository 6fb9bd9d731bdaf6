// The first login step: the transition table, its actions and the login answer.
#include <cstdint>
#include <map>
#include <string>

#include "base/file_util.h"
#include "base/strings.h"
#include "base/thread_checks.h"
#include "service/sdk_config.h"
#include "service/sdk_delegate_holder.h"
#include "service/security_data.h"
#include "unifiedauth/auth_log.h"
#include "unifiedauth/login_states.h"
#include "unifiedauth/logon_json.h"
#include "unifiedauth/unified_auth_service.h"

using namespace uauth;

namespace {

// Answers of the first login step besides success and refusal.
constexpr uint32_t kResultNeedCheckCode = 8;
constexpr uint32_t kResultNeed2ndAuth = 9;

// This value is written into the clientType field of every login request.
constexpr int64_t kClientType = 8;

// A key missing from the answer's extra map reads as empty.
std::string ExtraValue(const logon::LoginRsp& login, const std::string& key) {
  // The lookup uses find because the map is const, so a missing key is never inserted.
  auto found = login.extra.find(key);
  return found == login.extra.end() ? std::string() : found->second;
}

}  // namespace

void CUnifiedAuthService::BuildTransitionTable() {
  DCHECK_RUNS_ON(worker_.message_loop());
  struct Row {
    LoginEvent event;
    LoginState from;
    LoginState to;
    bool (CUnifiedAuthService::*action)();
  };
  // The normal path is EV_AUTH, EV_CONNECTED, EV_VCONNECTED, then EV_LOGIN_OK. It moves ST_IDLE to
  // ST_CONNECTING to ST_VCONNECTING to ST_AUTHING to ST_LOGGED_IN, running DoConnect, DoVConnect
  // and DoAuthImpl on the way. EV_AUTH has rows only from ST_IDLE and ST_DISCONNECTED, and
  // ST_LOGGED_IN is left only on a connection or virtual-connection error. Answer rows use
  // DoNothing because HandleAuthPacket reports to the host itself.
  static constexpr Row kRows[] = {
      {EV_AUTH, ST_IDLE, ST_CONNECTING, &CUnifiedAuthService::DoConnect},
      {EV_CONNECTED, ST_CONNECTING, ST_VCONNECTING, &CUnifiedAuthService::DoVConnect},
      {EV_VCONNECTED, ST_VCONNECTING, ST_AUTHING, &CUnifiedAuthService::DoAuthImpl},
      {EV_LOGIN_OK, ST_AUTHING, ST_LOGGED_IN, &CUnifiedAuthService::DoNothing},
      {EV_NEED_CHECK_CODE, ST_AUTHING, ST_NEED_CHECK_CODE, &CUnifiedAuthService::DoNothing},
      {EV_NEED_2ND_AUTH, ST_AUTHING, ST_NEED_2ND_AUTH, &CUnifiedAuthService::DoNothing},
      {EV_SECURITY_AUTH, ST_NEED_2ND_AUTH, ST_2ND_AUTHING, &CUnifiedAuthService::DoNothing},
      {EV_SECURITY_LOGIN_OK, ST_2ND_AUTHING, ST_LOGGED_IN, &CUnifiedAuthService::DoNothing},
      {EV_CONN_ERROR, ST_LOGGED_IN, ST_DISCONNECTED, &CUnifiedAuthService::DoDisconnect},
      {EV_VCONN_ERROR, ST_LOGGED_IN, ST_DISCONNECTED, &CUnifiedAuthService::DoDisconnect},
      {EV_AUTH, ST_DISCONNECTED, ST_CONNECTING, &CUnifiedAuthService::DoConnect},
      {EV_CONN_ERROR, ST_CONNECTING, ST_FAILED, &CUnifiedAuthService::DoConnError},
      {EV_CONN_ERROR, ST_VCONNECTING, ST_FAILED, &CUnifiedAuthService::DoConnError},
      {EV_CONN_ERROR, ST_AUTHING, ST_FAILED, &CUnifiedAuthService::DoConnError},
      {EV_VCONN_ERROR, ST_VCONNECTING, ST_FAILED, &CUnifiedAuthService::DoConnError},
      {EV_VCONN_ERROR, ST_AUTHING, ST_FAILED, &CUnifiedAuthService::DoConnError},
      {EV_TIMEOUT, ST_VCONNECTING, ST_FAILED, &CUnifiedAuthService::DoConnectTimeOut},
      {EV_TIMEOUT, ST_AUTHING, ST_FAILED, &CUnifiedAuthService::DoConnectTimeOut},
      {EV_RSP_ERROR, ST_AUTHING, ST_FAILED, &CUnifiedAuthService::DoRspError},
  };
  SetInitialState(ST_IDLE);
  // Each action holds a counted reference to the service.
  for (const Row& row : kRows) AddTransition(row.event, row.from, row.to, base::Bind(row.action, this));
}

// Starts a login on the worker loop. Any earlier connection is closed first, then the credentials
// and the host's application name and version are stored as UTF-8. Only after that is EV_AUTH fed,
// so DoVConnect and DoAuthImpl read this login's values.
void CUnifiedAuthService::DoAuthTask(const std::wstring& uid, const std::wstring& token,
                                     LoginType tokenType, const std::wstring& checkCode) {
  DCHECK_RUNS_ON(worker_.message_loop());
  // The token is the user's password or login token: only its length is logged.
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoAuthTask", 130,
           L" currState = %d, uid = %ls, token length = %d, tokenType = %d.", GetState(), uid.c_str(),
           static_cast<int>(token.size()), static_cast<int>(tokenType));
  Close();
  // Each value is cut at its first NUL before conversion, so a wide string holding a, b, NUL, c is
  // stored as "ab".
  uid_ = logon::Utf8UpToNul(uid);
  token_ = logon::Utf8UpToNul(token);
  checkCode_ = logon::Utf8UpToNul(checkCode);
  SdkDelegateHolder& delegate = SdkDelegateHolder::Get();
  // The application name is used again for the login's appKey and for opening the virtual
  // connection.
  appName_ = base::WideToUTF8(delegate.GetAppName());
  appVersion_ = base::WideToUTF8(delegate.GetAppVersion());
  loginType_ = tokenType;
  ProcessEvent(EV_AUTH);
}

bool CUnifiedAuthService::DoNothing() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoNothing", 315, L"currState = %d.", GetState());
  return true;
}

bool CUnifiedAuthService::DoConnect() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoConnect", 322, L"currState = %d.", GetState());
  const SdkConfig::ChannelEndpoints endpoints = SdkConfig::Get().GetChannelEndpoints();
  SdkDelegateHolder& delegate = SdkDelegateHolder::Get();
  // The channel's data directory is the host's data directory plus common. It is created when
  // missing, before Start is given its path.
  const base::FilePath dataDir = delegate.GetDataDir().Append(L"common");
  if (!base::DirectoryExists(dataDir)) file_util::CreateDirectoryW(dataDir);
  const SdkDelegateHolder::Proxy hostProxy = delegate.GetProxy();
  // The host's proxy settings are copied field by field, and the type number is cast as it is,
  // which relies on both enums sharing their values.
  nexalib::NetProxy proxy;
  proxy.type = static_cast<net::HTTP_CLIENT_RPOXY_TYPE>(hostProxy.type);
  proxy.host = hostProxy.host;
  proxy.port = hostProxy.port;
  proxy.user = hostProxy.user;
  proxy.password = hostProxy.password;
  proxy.unused = hostProxy.unused;
  // A channel that is already up answers at once with CS_CONNECTED.
  channel_->Start(proxy, endpoints.allot_url, dataDir.value(), endpoints.default_server);
  return true;
}

bool CUnifiedAuthService::DoVConnect() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoVConnect", 345, L"currState = %d.", GetState());
  // While an ended login's open is outstanding, this one is sent when that is reported.
  if (turns_.BeginOpen()) SendOpen();
  return true;
}

void CUnifiedAuthService::SendOpen() {
  DCHECK_RUNS_ON(worker_.message_loop());
  // Opens the virtual connection on the service's one session id, with an empty second argument,
  // the application name and the uid. Its answer or its time-out comes back as a single report,
  // which LoginTurns assigns to a login.
  channel_->CreateVConn(sessionId_, std::string(), appName_, uid_);
}

bool CUnifiedAuthService::DoAuthImpl() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoAuthImpl", 354, L"currState = %d.", GetState());
  logon::LoginReq login;
  // Only the low byte of the host's login type is sent, so a type of 0x103 goes out as 3.
  login.loginType = static_cast<uint8_t>(loginType_ & 0xFF);
  login.uid = uid_;
  login.token = token_;
  login.appVersion = appVersion_;
  login.appKey = "COMM_" + appName_;
  login.authScheme = "cert";
  // The flag and the check-code map are filled only when the host passed a code. The session id
  // then comes from the last check-code answer that HandleAuthPacket stored.
  login.hasCheckCode = checkCode_.empty() ? 0 : 1;
  if (!checkCode_.empty()) {
    login.checkCodeInfo = {{"checkcode_sessionid", checkCodeSessionId_},
                           {"checkcode_code", checkCode_}};
  }
  login.clientType = kClientType;
  // The device record is refreshed for each login and kept in device_, because a successful answer
  // later copies its machine id, adapter digest and UA data into the host's record.
  device_ = SecurityData::Get().Update(uid_);
  login.deviceInfo = device_.fields;
  login.deviceInfo["umid"] = "UD" + base::WideToUTF8(SdkDelegateHolder::Get().GetUmid());
  // Sent with the uid route key, so the outer request carries both the body and the route key.
  SendLogonRequest(kRpcLogin, logon::PackRequest(std::move(login), logon::kRouteByUid));
  return true;
}

// The three failure actions differ only in the error code they report and in their log text; none
// passes a message.
bool CUnifiedAuthService::DoConnError() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoConnError", 390, L"currState = %d.", GetState());
  ReportAuthFail(AUTH_ERR_CONNECT, std::wstring());
  return true;
}

bool CUnifiedAuthService::DoConnectTimeOut() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoConnectTimeOut", 399, L"currState = %d.",
           GetState());
  ReportAuthFail(AUTH_ERR_TIMEOUT, std::wstring());
  return true;
}

bool CUnifiedAuthService::DoRspError() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoRspError", 408, L"currState = %d.", GetState());
  ReportAuthFail(AUTH_ERR_RESPONSE, std::wstring());
  return true;
}

bool CUnifiedAuthService::DoDisconnect() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoDisconnect", 417, L"currState = %d.",
           GetState());
  Close();
  // The connection is closed before the host receives the disconnect notification, which carries
  // an empty record.
  Notify(netDisconnect, ModelNetDisConnectParam());
  return true;
}

// Reads the first-step answer. `current` says whether it belongs to the running login, and only
// then does it move the state machine, store lastLogin_ or close the connection. Success,
// check-code and second-factor answers reach the host either way.
void CUnifiedAuthService::HandleAuthPacket(const std::string& body, bool current) {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleAuthPacket", 457, L"currState = %d.",
           GetState());
  logon::LogonResponse<logon::LoginRsp> response;
  // A body that does not unpack fails the current login through EV_RSP_ERROR; for a late answer it
  // is only logged.
  if (response.UnpackData(body) != codec::PACK_OK) {
    if (current) ProcessEvent(EV_RSP_ERROR);
    AUTH_LOG(logging::LOG_ERROR, L"CUnifiedAuthService::HandleAuthPacket", 463, L"unpack error.");
    return;
  }
  const logon::LoginRsp& answer = response.body;
  if (answer.retcode == 0) {
    if (current) {
      ProcessEvent(EV_LOGIN_OK);
      // The answer and its login number are kept for later second-factor calls. They are stored
      // only for the current login, so a late answer cannot replace them.
      lastLogin_ = answer;
      lastLoginOf_ = turns_.current();
    }
    UpdateServerTime(answer.serverTime);
    // The host's record combines the answer's fields and tokens with the device values that
    // DoAuthImpl stored.
    ModelAuthOkParam ok = AuthOkFrom(answer, answer.tokens);
    ok.machineId = base::UTF8ToWide(device_.machine_id);
    ok.adapterDigest = base::UTF8ToWide(device_.adapter_digest);
    ok.uaData = base::UTF8ToWide(device_.ua_data);
    Notify(authOk, std::move(ok));
    // The connection is closed after the host has the record, only for the current login, and only
    // when neither keepForToken_ nor keepConnection_ is set.
    if (current && !keepForToken_ && !keepConnection_) Close();
    AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleAuthPacket", 498, L"login ok.");
  } else if (answer.retcode == kResultNeedCheckCode) {
    if (current) ProcessEvent(EV_NEED_CHECK_CODE);
    const std::string sessionId = ExtraValue(answer, "checkcode_sessionid");
    ModelNeedCheckCodeParam needCode;
    // The address is the answer's URL, an equals sign, then the session id; a URL u?sid with
    // session s1 gives u?sid=s1.
    needCode.checkCodeUrl =
        base::UTF8ToWide(ExtraValue(answer, "checkcode_url")) + L"=" + base::UTF8ToWide(sessionId);
    // Kept from a late answer too: the host answers the check code it was shown last.
    checkCodeSessionId_ = sessionId;
    Notify(needCheckCode, std::move(needCode));
  } else if (answer.retcode == kResultNeed2ndAuth) {
    if (current) {
      ProcessEvent(EV_NEED_2ND_AUTH);
      // Stored so that DoSecurityAuthTask and the method queries send this answer's uid and
      // secondFactorToken.
      lastLogin_ = answer;
      lastLoginOf_ = turns_.current();
    }
    ModelNeed2ndAuthParam need2nd;
    // The host gets the uid without its first 8 UTF-16 units.
    need2nd.shortUid = logon::ShortUid(answer.uid);
    need2nd.userId = base::UTF8ToWide(answer.userId);
    need2nd.verifyHint = base::UTF8ToWide(answer.verifyHint);
    need2nd.serverTime = answer.serverTime;
    Notify(need2ndAuth, std::move(need2nd));
    AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleAuthPacket", 525,
             L"login need 2nd auth retcode = %d.", static_cast<int>(answer.retcode));
  } else {
    // Refused: the report returns the state to ST_IDLE; no event is fed.
    ReportRefusal(static_cast<int32_t>(answer.retcode), base::UTF8ToWide(ExtraValue(answer, "errmsg")),
                  current);
    AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleAuthPacket", 531,
             L"login error retcode = %d.", static_cast<int>(answer.retcode));
  }
}
