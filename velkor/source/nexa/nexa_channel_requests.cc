// Requests, notifications, virtual connections and the dispatch of received messages.
#include <algorithm>
#include <chrono>
#include <utility>

#include "base/strings.h"
#include "base/thread_checks.h"
#include "base/time.h"
#include "nexa/control_records.h"
#include "nexa/frame_builder.h"
#include "nexa/nexa_channel_impl.h"
#include "nexa/nexa_log.h"
#include "nexa/rpc_envelope.h"
#include "velkor/codec/pack_types.h"

namespace nexalib {
namespace {

std::wstring Wide(const std::string& text) { return base::UTF8ToWide(text); }

}  // namespace

// Takes the current seq_id_ as the request's number and records the request in pending_ before the
// frame goes out, so an answer or a timeout can find it; e.g. with seq_id_ at 7 the request is
// number 7 and the next one gets 8. The answer later reaches the callback through Dispatch, a
// passed limit through SweepTimeouts and OnSendTimeout.
void CNexaChannelImpl::AsynSend(int sessionId, const std::string& _interface,
                                const std::string& _method, const std::string& data,
                                SendCallback callback, int timeoutMs) {
  DCHECK_RUNS_ON(message_loop());
  base::AutoLock lock(request_lock_);
  const int64_t seqId = seq_id_;
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::AsynSend",
           L" sessionId = %d, _interface= %ls, _method = %ls, seqid = %d.", sessionId,
           Wide(_interface).c_str(), Wide(_method).c_str(), static_cast<int>(seqId));
  // Without a connection nothing is recorded, the number is not used up and the callback never
  // runs, so the caller hears nothing back.
  if (!connection_) return;
  pending_[seqId] = ReqInfo{sessionId, _interface, _method, data, std::move(callback)};
  // A timeout of zero or less sets no limit: only an answer carrying this number then removes the
  // entry from pending_.
  if (timeoutMs > 0) {
    // E.g. timeoutMs 3000 makes the limit now plus 3 s; ArmTimeoutSweepBy posts a new sweep only
    // when no sweep is armed for that time or earlier.
    const auto due = RequestDeadlines::Clock::now() + std::chrono::milliseconds(timeoutMs);
    deadlines_.Add(seqId, due);
    ArmTimeoutSweepBy(due);
  }
  // Advanced after the number is taken, so a notification sent next carries 8 and does not consume
  // it.
  ++seq_id_;
  last_send_time_ = base::Time::TickCount();
  SendMessage(sessionId, _interface, _method, kCallRequest, seqId, data);
}

void CNexaChannelImpl::NotifySend(int sessionId, const std::string& _interface,
                                  const std::string& _method, const std::string& data) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::NotifySend",
           L" sessionId = %d, _interface= %ls, _method = %ls.", sessionId,
           Wide(_interface).c_str(), Wide(_method).c_str());
  if (!connection_) return;
  const std::string body = IsWrappedBody(_interface, _method) ? WrapBody(data) : data;
  // The lock keeps the read of seq_id_ consistent with a request being numbered under the same
  // lock.
  base::AutoLock lock(request_lock_);
  // A notification carries the number of the next request without taking it.
  SendMessage(sessionId, _interface, _method, kCallNotify, seq_id_, body);
}

// Requires a non-null connection_, which both callers check before coming here. The frame is
// encrypted with session_key_ only when encryption_on_ is set. An empty frame or a non-zero Send
// result both count as a lost link.
void CNexaChannelImpl::SendMessage(int sessionId, const std::string& _interface,
                                   const std::string& _method, uint8_t callType, int64_t seqId,
                                   const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  RpcEnvelope envelope;
  envelope._interface = _interface;
  envelope._method = _method;
  envelope.callType = callType;
  envelope.seqId = seqId;
  const std::string frame =
      BuildFrame(sessionId, PackMessage(envelope, body), encryption_on_, session_key_);
  if (frame.empty() || connection_->Send(frame.data(), static_cast<int>(frame.size())) != 0) {
    OnLinkFailure();
  }
}

// Sent as a request with ControlCallback and the control-call timeout, so an answer ends in
// HandleCreateVConn and a passed limit ends in OnSendTimeout, which reports CS_TIMEOUT to the
// session's listener. Unlike DestroyVConn, it is sent whatever the state.
void CNexaChannelImpl::CreateVConn(int sessionId, const std::string& clusterName,
                                   const std::string& routeName, const std::string& allotKey) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::CreateVConn",
           L" curState = %d, sessionId = %d, clusterName = %ls, routeName = %ls, allotKey = %ls.",
           GetState(), sessionId, Wide(clusterName).c_str(), Wide(routeName).c_str(),
           Wide(allotKey).c_str());
  CreateVConnReq request;
  request.clusterName = clusterName;
  request.routeName = routeName;
  request.allotKey = allotKey;
  std::string body;
  request.PackData(body);
  AsynSend(sessionId, kRpcSessionStart.interface_name, kRpcSessionStart.method, body,
           ControlCallback(), settings_.controlCallTimeoutMs);
}

void CNexaChannelImpl::DestroyVConn(int sessionId) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DestroyVConn", L" sessionId = %d.", sessionId);
  // Outside CH_CONNECTED nothing is sent and the listener is not told anything.
  if (GetState() != CH_CONNECTED) return;
  DestroyVConnReq request;
  request.sessionId = sessionId;
  std::string body;
  request.PackData(body);
  NotifySend(sessionId, kRpcSessionStop.interface_name, kRpcSessionStop.method, body);
}

// Captures the attempt number when the request is made, so an answer or timeout arriving after a
// reconnect is dropped instead of acting on the new link.
SendCallback CNexaChannelImpl::ControlCallback() {
  DCHECK_RUNS_ON(message_loop());
  const uint64_t attempt = connect_attempt_.load();
  // this: kept in pending_ and run on worker_ only, which stops before this goes.
  return [this, attempt](SEND_STATE state, const std::string& _interface,
                         const std::string& _method, const std::string& body,
                         const ReqInfo& info) {
    // A call of an earlier connection says nothing about the current one.
    if (attempt != connect_attempt_.load()) {
      NEXA_LOG(logging::LOG_WARNING, L"CNexaChannelImpl::OnSendCallback",
               L" stale %ls/%ls dropped.", Wide(info._interface).c_str(),
               Wide(info._method).c_str());
      return;
    }
    OnSendCallback(state, _interface, _method, body, info);
  };
}

// Any state other than SEND_OK is treated as a lost link. E.g. a key exchange that times out has
// its callback run by OnSendTimeout with SEND_TIMEOUT, which lands here and goes to OnLinkFailure.
void CNexaChannelImpl::OnSendCallback(SEND_STATE state, const std::string& _interface,
                                      const std::string& _method, const std::string& body,
                                      const ReqInfo& info) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnSendCallback",
           L" state = %d, _interface= %ls, _method = %ls.", static_cast<int>(state),
           Wide(_interface).c_str(), Wide(_method).c_str());
  if (state != SEND_OK) {
    OnLinkFailure();
    return;
  }
  // By the request's names: the dispatch completes a request only with an answer that
  // carries them.
  if (IsCall(kRpcExchangeKey, info._interface, info._method)) {
    HandleExchangeKey(body);
  } else if (IsCall(kRpcReconnect, info._interface, info._method)) {
    HandleFastReconnect(body);
  } else if (IsCall(kRpcSessionStart, info._interface, info._method)) {
    HandleCreateVConn(info.sessionId, body);
  }
}

// Runs with request_lock_ held by its callers, since armed_due_ and sweep_generation_ are guarded
// by it. Only the latest generation's sweep acts. E.g. with a sweep armed for 5 s, a limit at 2 s
// bumps the generation and posts a 2 s sweep, and the 5 s task returns at once. A limit at 8 s
// instead returns here, and the 2 s sweep re-arms for it through Earliest.
void CNexaChannelImpl::ArmTimeoutSweepBy(RequestDeadlines::Clock::time_point due) {
  DCHECK_RUNS_ON(message_loop());
  if (armed_due_ && *armed_due_ <= due) return;
  armed_due_ = due;
  const uint64_t generation = ++sweep_generation_;
  // Rounded up so the sweep does not run before the limit; a limit already past gives a wait of
  // zero.
  const auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(due - RequestDeadlines::Clock::now());
  // this: the destructor stops worker_ first, and a stopped loop runs no more tasks.
  message_loop()->PostDelayedTask(
      FROM_HERE, [this, generation] { SweepTimeouts(generation); },
      base::TimeDelta::FromMilliseconds(std::max<int64_t>(0, wait.count())));
}

void CNexaChannelImpl::SweepTimeouts(uint64_t generation) {
  DCHECK_RUNS_ON(message_loop());
  base::AutoLock lock(request_lock_);
  if (generation != sweep_generation_) return;  // re-armed for an earlier limit meanwhile
  // Cleared before any callback runs, so that a request sent from a callback arms a fresh sweep
  // instead of being skipped by the check in ArmTimeoutSweepBy.
  armed_due_.reset();
  for (int64_t seqId : deadlines_.TakeExpired(RequestDeadlines::Clock::now())) {
    OnSendTimeout(seqId);
  }
  // A callback above may have sent again and armed already; the earliest limit wins.
  if (const auto next = deadlines_.Earliest()) ArmTimeoutSweepBy(*next);
}

// Called from SweepTimeouts and Dispatch with request_lock_ already held, which the re-entrant
// lock allows.
void CNexaChannelImpl::OnSendTimeout(int64_t seqId) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnSendTimeout", L"");
  base::AutoLock lock(request_lock_);
  // Taken out before anything runs, so that a callback that sends again cannot meet it.
  auto request = pending_.extract(seqId);
  // Absent when an answer already took the request.
  if (request.empty()) return;
  const ReqInfo& info = request.mapped();
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnSendTimeout",
           L" sessionId = %d, _interface= %ls, _method = %ls, seqId = %d.", info.sessionId,
           Wide(info._interface).c_str(), Wide(info._method).c_str(), static_cast<int>(seqId));
  // A session start reports CS_TIMEOUT to its listener, and its own callback is not run. A relogin
  // times out silently. Any other request gets its callback with SEND_TIMEOUT and an empty body.
  if (IsCall(kRpcSessionStart, info._interface, info._method)) {
    listeners_.CallOne(info.sessionId, [](INexaListener& listener) {
      listener.OnVConnectStatus(CS_TIMEOUT, "");
    });
  } else if (!IsCall(kRpcRelogin, info._interface, info._method) && !info.callback.is_null()) {
    info.callback.Run(SEND_TIMEOUT, info._interface, info._method, std::string(), info);
  }
}

void CNexaChannelImpl::Dispatch(int32_t sessionId, const RpcEnvelope& envelope,
                                std::string_view body) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::Dispatch", L" curState = %d.", GetState());
  if (envelope.callType == kCallResponse) {
    base::AutoLock lock(request_lock_);
    const auto found = pending_.find(envelope.seqId);
    if (found == pending_.end()) return;  // late: answered or timed out already
    // Its deadline is dropped before either branch, so a later sweep does not time the request out
    // a second time.
    deadlines_.Remove(envelope.seqId);
    if (found->second._interface != envelope._interface ||
        found->second._method != envelope._method) {
      // Not an answer to this request, whose number it carries: the request fails as if
      // its time had passed, so that whoever waits for it hears of it.
      NEXA_LOG(logging::LOG_WARNING, L"CNexaChannelImpl::Dispatch",
               L" answer %ls/%ls does not match its request, seqId = %d.",
               Wide(envelope._interface).c_str(), Wide(envelope._method).c_str(),
               static_cast<int>(envelope.seqId));
      OnSendTimeout(envelope.seqId);
      return;
    }
    // Extracted before the callback runs, so a send made from the callback cannot meet this entry.
    // The lock stays held during the callback, which the re-entrant lock allows.
    auto request = pending_.extract(found);
    const ReqInfo& info = request.mapped();
    if (!info.callback.is_null()) {
      info.callback.Run(SEND_OK, info._interface, info._method, std::string(body), info);
    }
    return;
  }
  // Anything that is not a response is a push. The channel's own pushes are filtered first, and
  // the rest go to the listener of the frame's session.
  const std::string data(body);
  if (FilterByNexa(sessionId, envelope._interface, envelope._method, data)) return;
  listeners_.CallOne(sessionId, [&](INexaListener& listener) {
    listener.OnNotify(envelope._interface, envelope._method, data);
  });
}

// Returns true when the channel consumes the message itself. A session stop pushed by the server
// counts as a normal close only when it unpacks and carries session id 0. E.g. a push with id 5,
// or one that fails to unpack, reports CS_CLOSED_BY_SERVER. A renew-login-session push is
// swallowed without reaching any listener.
bool CNexaChannelImpl::FilterByNexa(int sessionId, const std::string& _interface,
                                    const std::string& _method, const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::FilterByNexa",
           L" sessionId = %d, _interface = %ls, _method = %ls.", sessionId,
           Wide(_interface).c_str(), Wide(_method).c_str());
  if (IsCall(kRpcSessionStop, _interface, _method)) {
    DestroyVConnReq push;
    const bool closedNormally = push.UnpackData(body) == codec::PACK_OK && push.sessionId == 0;
    listeners_.CallOne(sessionId, [closedNormally](INexaListener& listener) {
      listener.OnVConnectStatus(closedNormally ? CS_CLOSED : CS_CLOSED_BY_SERVER, "");
    });
    return true;
  }
  return IsCall(kRpcRenewLoginSession, _interface, _method);
}

void CNexaChannelImpl::HandleCreateVConn(int sessionId, const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::HandleCreateVConn", L" sessionId = %d.",
           sessionId);
  // CS_CONNECTED needs both a clean unpack and result code 0; e.g. result code 3 gives CS_FAILED.
  ResultCodeRsp response;
  const int unpacked = response.UnpackData(body);
  const CONNECT_STATE state =
      unpacked == codec::PACK_OK && response.resultCode == 0 ? CS_CONNECTED : CS_FAILED;
  listeners_.CallOne(sessionId,
                     [state](INexaListener& listener) { listener.OnVConnectStatus(state, ""); });
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::HandleCreateVConn",
           L"sessionId = %d, unpackRet = %d, rspRetcode = %d.", sessionId, unpacked,
           response.resultCode);
}

}  // namespace nexalib
