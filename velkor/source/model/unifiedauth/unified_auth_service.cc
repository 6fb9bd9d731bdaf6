// The service object: its thread, the public operations, channel events, the
// dispatch of answers and the closing of the virtual connection.
#include "unifiedauth/unified_auth_service.h"

#include <chrono>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "base/location.h"
#include "base/strings.h"
#include "base/thread_checks.h"
#include "service/registry_instance.h"
#include "uauth/time_service.h"
#include "unifiedauth/auth_dependencies.h"
#include "unifiedauth/auth_log.h"
#include "unifiedauth/login_states.h"
#include "unifiedauth/logon_json.h"

namespace {

constexpr auto kUnInitWaitLimit = std::chrono::seconds(5);

bool IsLogonCall(const RpcName& call, const std::string& _interface, const std::string& _method) {
  return _interface == call.interface_name && _method == call.method;
}

}  // namespace

CUnifiedAuthService::CUnifiedAuthService() : CUnifiedAuthService(uauth::CurrentAuthDependencies()) {}

CUnifiedAuthService::CUnifiedAuthService(const uauth::AuthDependencies& dependencies)
    : channel_(dependencies.channel),
      requestTimeoutSeconds_(dependencies.requestTimeoutSeconds),
      worker_("login") {
  worker_.StartWithOptions(base::Thread::Options());
}

CUnifiedAuthService::~CUnifiedAuthService() { worker_.Stop(); }

bool CUnifiedAuthService::InternalRelease() {
  if (CZephCOMRootObject::InternalRelease()) return true;
  if (!worker_.message_loop()->RunsTasksOnCurrentThread()) return false;
  // Keep the object for one more reference and give that back elsewhere; the
  // worker finishes its current task meanwhile, so the join there is short.
  InternalAddRef();
  uauth::IUnifiedAuthService* self = this;
  try {
    std::thread([self] { self->Release(); }).detach();
  } catch (const std::system_error&) {
    // No thread to hand it to: the object stays, rather than an exception
    // leaving Release or the thread joining itself.
  }
  return true;
}

void CUnifiedAuthService::PostToWorker(const char* from, const base::Closure& task) {
  worker_.message_loop()->PostTask(tracked_objects::Location(from, "UnifiedAuthService", 0), task);
}

void CUnifiedAuthService::Initialize(bool keepConnection, bool keepForToken) {
  PostToWorker("CUnifiedAuthService::Initialize",
               base::Bind(&CUnifiedAuthService::InitializeTask, this, keepConnection, keepForToken));
}

void CUnifiedAuthService::UnInit() {
  if (worker_.message_loop()->RunsTasksOnCurrentThread()) return UnInitTask();
  // A host usually ends the process next. Returning once the task ran puts the channel's
  // Stop behind the virtual connection's stop that an ending login posted before it, so
  // the process end (which drains the channel) sends both. Bounded: the worker may be
  // inside a delegate call that waits for the caller.
  auto ran = std::make_shared<std::promise<void>>();
  std::future<void> done = ran->get_future();
  scoped_refptr<CUnifiedAuthService> self(this);
  PostToWorker("CUnifiedAuthService::UnInit", base::Closure([self, ran] {
                 self->UnInitTask();
                 ran->set_value();
               }));
  done.wait_for(kUnInitWaitLimit);
}

void CUnifiedAuthService::DoAuth(const std::wstring& uid, const std::wstring& token,
                                 uauth::LoginType tokenType, const std::wstring& checkCode) {
  PostToWorker("CUnifiedAuthService::DoAuth",
               base::Bind(&CUnifiedAuthService::DoAuthTask, this, uid, token, tokenType, checkCode));
}

void CUnifiedAuthService::DoSecurityAuth(const std::wstring& checkCode, const std::wstring& umid,
                                         uauth::SecurityLoginType type) {
  PostToWorker("CUnifiedAuthService::DoSecurityAuth",
               base::Bind(&CUnifiedAuthService::DoSecurityAuthTask, this, checkCode, umid, type));
}

void CUnifiedAuthService::DoSecurityMethod() {
  PostToWorker("CUnifiedAuthService::DoSecurityMethod",
               base::Bind(&CUnifiedAuthService::DoSecurityMethodTask, this));
}

void CUnifiedAuthService::DoSecuritySendCode() {
  PostToWorker("CUnifiedAuthService::DoSecuritySendCode",
               base::Bind(&CUnifiedAuthService::DoSecuritySendCodeTask, this));
}

void CUnifiedAuthService::GetVendomoToken(const std::wstring& /*unused*/, const std::wstring& bizToken) {
  PostToWorker("CUnifiedAuthService::GetVendomoToken",
               base::Bind(&CUnifiedAuthService::GetVendomoTokenTask, this, bizToken));
}

void CUnifiedAuthService::OnConnectStatus(nexalib::CONNECT_STATE state, const std::string& /*message*/) {
  PostToWorker("CUnifiedAuthService::OnConnectStatus",
               base::Bind(&CUnifiedAuthService::OnConnectStatusTask, this, state));
}

void CUnifiedAuthService::OnVConnectStatus(nexalib::CONNECT_STATE state, const std::string& /*message*/) {
  PostToWorker("CUnifiedAuthService::OnVConnectStatus",
               base::Bind(&CUnifiedAuthService::OnVConnectStatusTask, this, state));
}

void CUnifiedAuthService::OnSendCallback(uint32_t login, nexalib::SEND_STATE state,
                                         const std::string& _interface, const std::string& _method,
                                         const std::string& body, const nexalib::ReqInfo& /*info*/) {
  PostToWorker("CUnifiedAuthService::OnSendCallback",
               base::Bind(&CUnifiedAuthService::OnSendCallbackTask, this, state, _interface, _method,
                          body, login));
}

void CUnifiedAuthService::InitializeTask(bool keepConnection, bool keepForToken) {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::InitializeTask", 104, L" currState = %d.",
           GetState());
  keepConnection_ = keepConnection;
  keepForToken_ = keepForToken;
  // Unique per service object, so that each gets a virtual connection of its own.
  const std::wstring name =
      base::StringPrintf(L"unifidauth_%llx", static_cast<unsigned long long>(
                                                  reinterpret_cast<uintptr_t>(this)));
  channel_->GetSessionId(base::WideToUTF8(name), &sessionId_);
  channel_->AddListener(this, sessionId_);
  BuildTransitionTable();
  EndLogin();
}

void CUnifiedAuthService::UnInitTask() {
  DCHECK_RUNS_ON(worker_.message_loop());
  keepConnection_ = false;
  keepForToken_ = false;
  EndLogin();
  channel_->Stop();
}

void CUnifiedAuthService::OnConnectStatusTask(nexalib::CONNECT_STATE state) {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::OnConnectStatusTask", 215,
           L"currState = %d, state = %d.", GetState(), static_cast<int>(state));
  switch (state) {
    case nexalib::CS_DISCONNECTED:
    case nexalib::CS_TIMEOUT:
    case nexalib::CS_FAILED:
      ProcessEvent(uauth::EV_CONN_ERROR);
      break;
    case nexalib::CS_CONNECTED:
      // Reported to every listener whenever the link comes up or anyone starts
      // the channel while it is up; only a login that waits for it goes on.
      if (GetState() == uauth::ST_CONNECTING) ProcessEvent(uauth::EV_CONNECTED);
      break;
    case nexalib::CS_CLOSED_BY_SERVER:
    case nexalib::CS_CLOSED:
      break;
  }
}

void CUnifiedAuthService::OnVConnectStatusTask(nexalib::CONNECT_STATE state) {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::OnVConnectStatusTask", 239,
           L"currState = %d, state = %d.", GetState(), static_cast<int>(state));
  switch (state) {
    case nexalib::CS_DISCONNECTED:
      ProcessEvent(uauth::EV_VCONN_ERROR);
      break;
    // Answers to opening the virtual connection; one of an ended login (a
    // time-out arrives up to the channel's control limit later) must not move
    // the current one.
    case nexalib::CS_CONNECTED:
    case nexalib::CS_FAILED:
    case nexalib::CS_TIMEOUT:
      if (!turns_.TakeOpenReport()) {
        // The open of an ended login; a login that waited for it opens now.
        if (GetState() == uauth::ST_VCONNECTING && turns_.BeginOpen()) SendOpen();
        break;
      }
      if (GetState() != uauth::ST_VCONNECTING) break;
      ProcessEvent(state == nexalib::CS_CONNECTED ? uauth::EV_VCONNECTED
                   : state == nexalib::CS_FAILED  ? uauth::EV_VCONN_ERROR
                                                  : uauth::EV_TIMEOUT);
      break;
    case nexalib::CS_CLOSED_BY_SERVER:
      HandleStopedByServer();
      break;
    case nexalib::CS_CLOSED:
      break;
  }
}

void CUnifiedAuthService::HandleStopedByServer() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::HandleStopedByServer", 543, L"currState = %d.",
           GetState());
}

void CUnifiedAuthService::OnSendCallbackTask(nexalib::SEND_STATE state, const std::string& _interface,
                                             const std::string& _method, const std::string& body,
                                             uint32_t login) {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::OnSendCallbackTask", 274, L"currState = %d.",
           GetState());
  const bool current = turns_.IsCurrent(login);
  if (state != nexalib::SEND_OK) {
    // A request of an ended login that fails late says nothing about the
    // login under way.
    if (current) ProcessEvent(state == nexalib::SEND_TIMEOUT ? uauth::EV_TIMEOUT : uauth::EV_RSP_ERROR);
    return;
  }
  if (IsLogonCall(kRpcLogin, _interface, _method)) {
    HandleAuthPacket(body, current);
  } else if (IsLogonCall(kRpcLogin2, _interface, _method)) {
    HandleSecurityLoginPacket(body, login);
  } else if (IsLogonCall(kRpcQueryAuthData, _interface, _method)) {
    HandleSecurityMethodPacket(body, current);
  } else if (IsLogonCall(kRpcGetVendomoTokenByBizToken, _interface, _method)) {
    HandleGetTokenPacket(body, login);
  }
}

void CUnifiedAuthService::SendLogonRequest(const RpcName& call, const std::string& payload) {
  DCHECK_RUNS_ON(worker_.message_loop());
  channel_->AsynSend(sessionId_, call.interface_name, call.method, payload,
                     base::Bind(&CUnifiedAuthService::OnSendCallback, this, turns_.current()),
                     requestTimeoutSeconds_);
}

void CUnifiedAuthService::EndLogin() {
  DCHECK_RUNS_ON(worker_.message_loop());
  ResetState();
  turns_.End();
}

void CUnifiedAuthService::Close() {
  DCHECK_RUNS_ON(worker_.message_loop());
  AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::Close", 447, L"currState = %d.", GetState());
  EndLogin();
  // Before Initialize there is no virtual connection to close.
  if (sessionId_ != 0) channel_->DestroyVConn(sessionId_);
}

void CUnifiedAuthService::ReportAuthFail(int32_t code, const std::wstring& message) {
  DCHECK_RUNS_ON(worker_.message_loop());
  ReportRefusal(code, message, true);
}

void CUnifiedAuthService::ReportRefusal(int32_t code, const std::wstring& message, bool current) {
  DCHECK_RUNS_ON(worker_.message_loop());
  if (current) Close();
  uauth::ModelAuthFailParam fail;
  fail.code = code;
  fail.message = message;
  Notify(authFail, fail);
}

uauth::ModelAuthOkParam CUnifiedAuthService::AuthOkFrom(const logon::LoginRsp& login,
                                                        const logon::TokenMap& tokens) {
  uauth::ModelAuthOkParam ok;
  ok.shortUid = logon::ShortUid(login.uid);
  ok.userId = base::UTF8ToWide(login.userId);
  ok.loginToken = base::UTF8ToWide(logon::LoginTokenOf(tokens));
  ok.serverTime = login.serverTime;
  return ok;
}

void CUnifiedAuthService::UpdateServerTime(int64_t serverTime) {
  scoped_refptr<uauth::ITimeService> time;
  GetRegistryInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &time);
  if (time) time->SetServerTime(serverTime);
}
