// The authentication service. A login walks a state machine on the service's own
// thread "login": start the channel, open the service's virtual connection, send
// "login", and turn the answer into a record for the host. The second factor and
// the web token exchange reuse the connection and the stored login answer.
//
// Threads: the host calls the operations from any thread and they only post; the
// channel calls the listener operations and request callbacks on its thread and
// they only post; everything else runs on "login", so members need no lock.
// Records are delivered on the SDK service's user-interface thread.
//
// Lifetime: every posted task, request callback, queued record and row of the
// transition table holds a counted reference. Once Initialize has filled the
// table the service therefore lives until the process ends, which is what lets
// the channel keep a plain pointer to it as listener.
//
// On the road of a password login (docs/architecture.md) this area owns steps 1, 2, 4 and 5
// (DoAuth to the logon request) and, on the way back, steps 5 and 6 (the answer to the record).
#pragma once

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "base/ref_counted.h"
#include "base/thread.h"
#include "nexa/rpc_names.h"
#include "nexalib/nexa_channel.h"
#include "nexalib/nexa_listener.h"
#include "nexalib/req_info.h"
#include "service/sdk_task_pool_group.h"
#include "service/security_data.h"
#include "state_machine/state_machine.h"
#include "uauth/unified_auth_service.h"
#include "unifiedauth/auth_dependencies.h"
#include "unifiedauth/login_turns.h"
#include "unifiedauth/logon_records.h"
#include "unifiedauth/subscriber_delivery.h"
#include "velkor/component/zeph_object.h"

class CUnifiedAuthService : public zeph::CZephCOMRootObject<zeph::CCOMThreadSafeRefPolicy>,
                            public uauth::IUnifiedAuthService,
                            public nexalib::INexaListener,
                            public nexalib::StateMachine {
 public:
  static constexpr const char* kClassId = uauth::kUnifiedAuthServiceClassId;
  static constexpr char kClassName[] = "UnifiedAuthService";
  static const zeph::InterfaceMapEntry* GetInterfaceMap() {
    return zeph::SingleInterfaceMap<CUnifiedAuthService, uauth::IUnifiedAuthService>(
        uauth::kUnifiedAuthServiceInterfaceId);
  }

  // Starts the worker thread "login".
  CUnifiedAuthService();
  // Stops the worker thread, then destroys the members. Never runs on the worker
  // thread (see InternalRelease).
  ~CUnifiedAuthService();
  CUnifiedAuthService(const CUnifiedAuthService&) = delete;
  CUnifiedAuthService& operator=(const CUnifiedAuthService&) = delete;

  // uauth::IUnifiedAuthService; each posts its task and returns.
  void Initialize(bool keepConnection, bool keepForToken) override;
  void UnInit() override;
  void DoAuth(const std::wstring& uid, const std::wstring& token, uauth::LoginType tokenType,
              const std::wstring& checkCode) override;
  void DoSecurityAuth(const std::wstring& checkCode, const std::wstring& umid,
                      uauth::SecurityLoginType type) override;
  void DoSecurityMethod() override;
  void DoSecuritySendCode() override;
  void GetVendomoToken(const std::wstring& unused, const std::wstring& bizToken) override;

  // nexalib::INexaListener; channel thread, post to the worker.
  void OnConnectStatus(nexalib::CONNECT_STATE state, const std::string& message) override;
  void OnVConnectStatus(nexalib::CONNECT_STATE state, const std::string& message) override;

 protected:
  // A last reference given back on the worker thread would have the destructor
  // stop the thread it runs on; that one is handed to a thread of its own.
  bool InternalRelease() override;

 private:
  explicit CUnifiedAuthService(const uauth::AuthDependencies& dependencies);

  // What the second-factor answer handler needs from the query that was sent.
  enum AuthDataKind : int32_t { AUTH_DATA_PRODUCTS = 0, AUTH_DATA_GEN_CODE = 1 };

  // Posts `task` to the worker; `from` names the posting operation.
  void PostToWorker(const char* from, const base::Closure& task);

  // Tasks (worker thread).
  void InitializeTask(bool keepConnection, bool keepForToken);
  void UnInitTask();
  void DoAuthTask(const std::wstring& uid, const std::wstring& token, uauth::LoginType tokenType,
                  const std::wstring& checkCode);
  void DoSecurityAuthTask(const std::wstring& checkCode, const std::wstring& umid,
                          uauth::SecurityLoginType type);
  void DoSecurityMethodTask();
  void DoSecuritySendCodeTask();
  // Sends "queryAuthData" and remembers which kind of answer it waits for.
  void SendAuthDataQuery(AuthDataKind kind, const char* type, std::string data);
  void GetVendomoTokenTask(const std::wstring& bizToken);
  void OnConnectStatusTask(nexalib::CONNECT_STATE state);
  void OnVConnectStatusTask(nexalib::CONNECT_STATE state);
  void OnSendCallbackTask(nexalib::SEND_STATE state, const std::string& _interface,
                          const std::string& _method, const std::string& body, uint32_t login);

  // Completion of every request (channel thread): posts OnSendCallbackTask.
  // `login` is the login the request was sent for.
  void OnSendCallback(uint32_t login, nexalib::SEND_STATE state, const std::string& _interface,
                      const std::string& _method, const std::string& body,
                      const nexalib::ReqInfo& info);

  // The transition table and its actions.
  void BuildTransitionTable();
  bool DoNothing();
  bool DoConnect();
  bool DoVConnect();
  // Asks the channel to open the virtual connection for the current login.
  void SendOpen();
  bool DoAuthImpl();
  bool DoConnError();
  bool DoConnectTimeOut();
  bool DoRspError();
  bool DoDisconnect();

  // Answer handlers, dispatched by the answer's names. `current` tells whether
  // the answer belongs to the login under way (see LoginTurns); one that does
  // not still delivers its record but leaves the state and the connection alone.
  void HandleAuthPacket(const std::string& body, bool current);
  void HandleSecurityLoginPacket(const std::string& body, uint32_t login);
  void HandleSecurityMethodPacket(const std::string& body, bool current);
  void HandleGetTokenPacket(const std::string& body, uint32_t login);
  // True when a newer login's answer has replaced the one that requests of `login` were
  // sent with: an answer to them must not be taken as that newer account's.
  [[nodiscard]] bool AnswerReplacedSince(uint32_t login) const { return lastLoginOf_ > login; }
  void HandleStopedByServer();

  // Returns to ST_IDLE; the login under way, if any, ends.
  void EndLogin();
  // EndLogin(), then closes the virtual connection.
  void Close();
  // Close(), then ModelAuthFailParam {code, message}.
  void ReportAuthFail(int32_t code, const std::wstring& message);
  // A refusal in an answer: ends the login it belongs to when that is the
  // current one, and reports it either way.
  void ReportRefusal(int32_t code, const std::wstring& message, bool current);
  // Sends one logon call on the virtual connection with the request time limit.
  void SendLogonRequest(const RpcName& call, const std::string& payload);
  // The record for a successful login to `login`'s account.
  static uauth::ModelAuthOkParam AuthOkFrom(const logon::LoginRsp& login, const logon::TokenMap& tokens);
  // Hands a login answer's server time to the shared time service.
  static void UpdateServerTime(int64_t serverTime);
  // Queues `record` for the subscribers of `list` on the user-interface thread.
  template <typename P>
  void Notify(uauth::SubscriberList<P>& list, P record);

  nexalib::INexaChannel* const channel_;
  const int requestTimeoutSeconds_;

  int32_t sessionId_ = 0;  // 0 until Initialize: the channel's ids start at 1
  std::string uid_;
  std::string token_;
  std::string checkCode_;
  std::string appName_;
  std::string appVersion_;
  int32_t loginType_ = 0;
  std::string checkCodeSessionId_;  // of the last check-code answer; never cleared
  bool keepConnection_ = false;
  bool keepForToken_ = false;
  logon::LoginRsp lastLogin_;  // the current login's last answer with result 0 or 9
  uint32_t lastLoginOf_ = 0;   // the login whose answer lastLogin_ holds; logins only count up
  DeviceEvidence device_;      // sent with the last "login"
  int32_t securityLoginType_ = 0;
  int32_t authDataKind_ = AUTH_DATA_PRODUCTS;
  LoginTurns turns_;

  base::Thread worker_;
};

template <typename P>
void CUnifiedAuthService::Notify(uauth::SubscriberList<P>& list, P record) {
  // The record travels by value; the reference keeps the lists alive until it
  // has been delivered or dropped.
  scoped_refptr<CUnifiedAuthService> self(this);
  CSDKServiceTaskPoolGroup::GetInstance()->PostUserNotify(base::Closure(
      [self, subscribers = &list, record = std::move(record)] {
        uauth::DeliverToSubscribers(*subscribers, record);
      }));
}
