/*
 * Runs the channel's connection as a state machine on worker_'s thread. Start fetches the allot
 * list, and addresses are then taken one at a time, with host names resolved first. After the TCP
 * connect comes a key exchange, or a fast reconnect after a lost link, and DoConnected then turns
 * encryption on, saves the server list and notifies listeners. Connection callbacks are reposted
 * to the channel thread through PostForAttempt and dropped once connect_attempt_ has moved on.
 * Lookup completions are handled the same way with lookup_id_. Received bytes pass through
 * reader_, whose sink is Dispatch, and HeartBeat reposts itself to send keepalives.
 */
#include "nexa/nexa_channel_impl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/file_path.h"
#include "base/file_util.h"
#include "base/strings.h"
#include "base/thread_checks.h"
#include "base/time.h"
#include "net/fetch_url.h"
#include "net/resolve.h"
#include "nexa/control_records.h"
#include "nexa/key_exchange.h"
#include "nexa/nexa_log.h"
#include "velkor/codec/pack_types.h"

namespace nexalib {
namespace {

constexpr int kHttpOk = 200;
// A resolved host name without port.
constexpr int kDefaultPort = 80;

}  // namespace

CNexaChannelImpl::CNexaChannelImpl(ChannelSettings settings)
    : settings_(std::move(settings)),
      reader_([this](int32_t sessionId, const RpcEnvelope& envelope, std::string_view body) {
        Dispatch(sessionId, envelope, body);
      }),
      worker_("nexa") {
  // The reader starts out accepting only control answers in plaintext, not every frame.
  SetEncryption(false);
  worker_.StartWithOptions(base::Thread::Options());
  net::INetConnect* connection = nullptr;
  // Without a createConnection, or when it fails, connection_ stays null, and DoConnectNexa then
  // logs RES_BAD_ARGUMENT instead of connecting.
  if (settings_.createConnection &&
      settings_.createConnection(&connection, this, *worker_.io_context())) {
    connection_.reset(connection);
  }
  // this: the destructor stops worker_ first, and a stopped loop runs no more tasks.
  message_loop()->PostDelayedTask(FROM_HERE, [this] { HeartBeat(); },
                                  base::TimeDelta::FromMilliseconds(settings_.heartbeatIntervalMs));
}

CNexaChannelImpl::~CNexaChannelImpl() {
  // The connection's socket lives on the channel thread's loop, so it is closed there
  // before the loop ends, as the last task that Stop runs.
  // this: Stop below waits for this task.
  message_loop()->PostTask(FROM_HERE, [this] {
    if (connection_) connection_->Close();
  });
  worker_.Stop();
  // Posting to the stopped loop is a no-op, so a lookup that completes meanwhile is harmless.
  lookup_.reset();
}

void CNexaChannelImpl::AddListener(INexaListener* listener, int sessionId) {
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::AddListener", L" curState = %d, sessionId = %d.",
           PublishedState(), sessionId);
  // This may block until another thread's call on a replaced listener has ended.
  listeners_.Add(sessionId, listener);
}

void CNexaChannelImpl::RemoveListener(int sessionId) {
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::RemoveListener",
           L" curState = %d, sessionId = %d.", PublishedState(), sessionId);
  listeners_.Remove(sessionId);
}

void CNexaChannelImpl::InstallTable() {
  DCHECK_RUNS_ON(message_loop());
  // The table is built once, on the first Start.
  if (table_installed_) return;
  table_installed_ = true;
  SetInitialState(CH_IDLE);
  // Wraps a member step as a callable bound to this.
  const auto action = [this](bool (CNexaChannelImpl::*step)()) {
    return [this, step] { return (this->*step)(); };
  };
  AddTransition(EV_START, CH_IDLE, CH_FETCHING, action(&CNexaChannelImpl::FetchAllotIps));
  AddTransition(EV_ADDRESSES_READY, CH_FETCHING, CH_CONNECTING,
                action(&CNexaChannelImpl::DoConnectNexa));
  AddTransition(EV_TCP_CONNECTED, CH_CONNECTING, CH_EXCHANGING,
                action(&CNexaChannelImpl::DoExchangeKey));
  AddTransition(EV_KEY_EXCHANGED, CH_EXCHANGING, CH_CONNECTED,
                action(&CNexaChannelImpl::DoConnected));
  AddTransition(EV_RECONNECT, CH_DISCONNECTED, CH_RECONNECTING,
                action(&CNexaChannelImpl::DoConnectNexa));
  AddTransition(EV_TCP_CONNECTED, CH_RECONNECTING, CH_FAST_RECONNECTING,
                action(&CNexaChannelImpl::DoFastReconnect));
  AddTransition(EV_FAST_RECONNECT_OK, CH_FAST_RECONNECTING, CH_CONNECTED,
                action(&CNexaChannelImpl::DoConnected));
  AddTransition(EV_FAST_RECONNECT_FAILED, CH_FAST_RECONNECTING, CH_REEXCHANGING,
                action(&CNexaChannelImpl::DoExchangeKey));
  AddTransition(EV_KEY_EXCHANGED, CH_REEXCHANGING, CH_CONNECTED,
                action(&CNexaChannelImpl::DoConnected));
  // A failed attempt while connecting stays in CH_CONNECTING and tries the next address.
  AddTransition(EV_FAILURE, CH_CONNECTING, CH_CONNECTING, action(&CNexaChannelImpl::DoConnectNexa));
  // A failed key exchange also returns to connecting, so it moves on to the next address.
  AddTransition(EV_FAILURE, CH_EXCHANGING, CH_CONNECTING, action(&CNexaChannelImpl::DoConnectNexa));
  // During a reconnect, any failure ends in CH_DISCONNECTED instead of walking the address list.
  for (ChannelState from : {CH_RECONNECTING, CH_REEXCHANGING, CH_FAST_RECONNECTING}) {
    AddTransition(EV_FAILURE, from, CH_DISCONNECTED, action(&CNexaChannelImpl::DoDisConnected));
  }
  AddTransition(EV_NO_SERVER, CH_RECONNECTING, CH_DISCONNECTED,
                action(&CNexaChannelImpl::DoDisConnected));
  AddEventTransition(EV_LINK_LOST, CH_DISCONNECTED, action(&CNexaChannelImpl::DoDisConnected));
  AddEventTransition(EV_NO_SERVER, CH_FAILED, action(&CNexaChannelImpl::DoConnectedFailed));
}

void CNexaChannelImpl::Feed(ChannelEvent event) {
  DCHECK_RUNS_ON(message_loop());
  ProcessEvent(event);
  // Mirrors the state into published_state_, which AddListener and RemoveListener read for their
  // logs from other threads; relaxed order is enough for that.
  published_state_.store(GetState(), std::memory_order_relaxed);
}

void CNexaChannelImpl::Reset() {
  DCHECK_RUNS_ON(message_loop());
  ResetState();
  published_state_.store(GetState(), std::memory_order_relaxed);
}

void CNexaChannelImpl::SetEncryption(bool on) {
  encryption_on_ = on;
  // Once a session key is in force, plaintext frames are dropped; before that, only plain control
  // answers pass.
  reader_.SetPlainFrames(on ? PlainFrames::kNone : PlainFrames::kControlAnswers);
}

template <typename Handler>
auto CNexaChannelImpl::LookupCompletion(Handler handler) {
  // Cancelling bumps lookup_id_ first, so the id captured here belongs to the new lookup only.
  CancelLookup();
  const uint64_t id = lookup_id_;
  // this: the destructor cancels lookup_ before it goes, and the reposted task runs on
  // worker_, which stops first.
  return [this, id, handler = std::move(handler)](auto... results) {
    // The completion may run off the channel thread, so it is reposted with its results copied and
    // ignored once lookup_id_ has moved on because of a cancel or a newer lookup.
    message_loop()->PostTask(FROM_HERE, [this, id, handler, results...] {
      if (id != lookup_id_) return;
      // Reset before the handler, because the handler may start a new lookup and assign lookup_,
      // which a later reset would destroy.
      lookup_.reset();
      handler(results...);
    });
  };
}

void CNexaChannelImpl::CancelLookup() {
  DCHECK_RUNS_ON(message_loop());
  lookup_.reset();
  ++lookup_id_;
}

void CNexaChannelImpl::Start(const NetProxy& proxy, const std::wstring& allotUrl,
                             const std::wstring& dataDir, const std::wstring& defaultServer) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::Start", L" curState = %d", GetState());
  InstallTable();
  switch (GetState()) {
    case CH_IDLE:
    case CH_FAILED:
    case kInvalidState:
      // This arms LoadServerList to add the default and saved servers once the allot addresses run
      // out.
      load_saved_servers_ = true;
      // Left over from the last start: stale, and the saved servers would come twice.
      addresses_.clear();
      allot_url_ = FormatAllotUrl(allotUrl);
      data_dir_ = dataDir;
      default_server_ = defaultServer;
      net::SetProxy(proxy.type, proxy.host, proxy.port, proxy.user, proxy.password, proxy.unused);
      Reset();
      Feed(EV_START);
      break;
    case CH_CONNECTED:
      // Already connected: listeners are only told again.
      NotifyConnectStatus(CS_CONNECTED);
      break;
    case CH_DISCONNECTED:
      // A lost link resumes via the reconnect path and its fast reconnect.
      Feed(EV_RECONNECT);
      break;
    default:
      break;
  }
}

void CNexaChannelImpl::Stop() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::Stop", L" curState = %d", GetState());
  // The lookup is cancelled first so that no fetch or resolve result can restart the machine after
  // Reset.
  CancelLookup();
  if (connection_) connection_->Close();
  Reset();
}

bool CNexaChannelImpl::FetchAllotIps() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::FetchAllotIps", L" curState = %d", GetState());
  lookup_ = net::FetchUrlAsync(
      allot_url_, settings_.fetchTimeoutMs,
      // this: LookupCompletion runs it on worker_ only, which stops before this goes.
      LookupCompletion([this](int status, const std::string& body) { OnAllotFetched(status, body); }));
  return true;
}

void CNexaChannelImpl::OnAllotFetched(int status, const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnAllotFetched", L" status = %d.", status);
  // A result arriving after Stop or in any other state is ignored.
  if (GetState() != CH_FETCHING) return;
  // On a non-200 status addresses_ is left as it is, and EV_ADDRESSES_READY still goes out, so
  // connecting falls back on the saved servers.
  if (status == kHttpOk) ParseAllotIpsRsp(base::UTF8ToWide(body));
  Feed(EV_ADDRESSES_READY);
}

void CNexaChannelImpl::ParseAllotIpsRsp(const std::wstring& text) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::ParseAllotIpsRsp", L" length = %d.",
           static_cast<int>(text.size()));
  addresses_.clear();
  // The server last chosen by SetNexaParam, if it had a port, is tried before the allot addresses.
  if (!host_.empty() && port_ != 0) addresses_.push_back(JoinAddress(host_, port_));
  // At most kMaxAllotAddresses tokens are appended; the return value counts the rest.
  const size_t dropped = AppendAllotTokens(addresses_, text, kMaxAllotAddresses);
  if (dropped > 0) {
    NEXA_LOG(logging::LOG_WARNING, L"CNexaChannelImpl::ParseAllotIpsRsp",
             L" %d addresses beyond the first %d dropped.", static_cast<int>(dropped),
             static_cast<int>(kMaxAllotAddresses));
  }
}

CNexaChannelImpl::NextAddress CNexaChannelImpl::SetNexaParam() {
  DCHECK_RUNS_ON(message_loop());
  host_.clear();
  // -1 marks no address, and DoConnectNexa refuses port_ <= 0.
  port_ = -1;
  if (addresses_.empty()) return NextAddress::kNone;
  const std::wstring entry = std::move(addresses_.front());
  addresses_.pop_front();
  // A host name starts a resolution and leaves host_ empty; OnResolved later puts its results at
  // the front of the list.
  if (IsHostName(entry)) {
    DomainToIPPorts(entry);
    return NextAddress::kResolving;
  }
  ServerAddress address = SplitAddress(entry);
  host_ = std::move(address.host);
  port_ = address.port;
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::SetNexaParam", L" host = %ls, port = %d.",
           host_.c_str(), port_);
  return NextAddress::kReady;
}

CNexaChannelImpl::NextAddress CNexaChannelImpl::TakeUsableAddress() {
  DCHECK_RUNS_ON(message_loop());
  // An entry whose port did not parse is passed over, however many follow each other.
  for (;;) {
    const NextAddress next = SetNexaParam();
    // kNone and kResolving return at once, while kReady loops on a missing host or port. For
    // example, an entry with an unparsable port followed by one with port 443 yields the second.
    if (next != NextAddress::kReady || (!host_.empty() && port_ >= 1)) return next;
  }
}

void CNexaChannelImpl::DomainToIPPorts(const std::wstring& domain) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DomainToIPPorts", L" strDomain = %ls.",
           domain.c_str());
  lookup_ = net::DomainToIpList(
      base::WideToUTF8(domain), settings_.resolveTimeoutMs,
      // this: LookupCompletion runs it on worker_ only, which stops before this goes.
      LookupCompletion([this](const std::vector<std::string>& resolved) { OnResolved(resolved); }));
}

void CNexaChannelImpl::OnResolved(const std::vector<std::string>& resolved) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnResolved", L" count = %d.",
           static_cast<int>(resolved.size()));
  // Results are dropped once the machine has left CH_CONNECTING.
  if (GetState() != CH_CONNECTING) return;
  auto insertAt = addresses_.begin();
  for (const std::string& address : resolved) {
    // Each insert returns the new element, and +1 keeps the order, so resolved [A, B] in front of
    // [X] gives [A:80, B:80, X].
    insertAt = addresses_.insert(insertAt, JoinAddress(base::UTF8ToWide(address), kDefaultPort)) + 1;
  }
  // Connecting again now takes the first resolved address.
  DoConnectNexa();
}

void CNexaChannelImpl::LoadServerList() {
  DCHECK_RUNS_ON(message_loop());
  // The saved list is loaded at most once per Start.
  if (!load_saved_servers_) return;
  load_saved_servers_ = false;
  if (!default_server_.empty()) addresses_.push_back(default_server_);
  std::string saved;
  if (base::ReadFileToString(base::FilePath(data_dir_).Append(kSavedServerFile), &saved)) {
    AppendSavedServers(addresses_, base::UTF8ToWide(saved));
  }
}

void CNexaChannelImpl::SaveServerList() {
  DCHECK_RUNS_ON(message_loop());
  // Loading first keeps saved servers that have not been read yet in the file rather than
  // overwriting them.
  LoadServerList();
  const std::wstring current = JoinAddress(host_, port_);
  if (std::find(addresses_.begin(), addresses_.end(), current) == addresses_.end()) {
    addresses_.push_back(current);
  }
  const std::string text = base::WideToUTF8(SavedServerText(addresses_, default_server_));
  file_util::WriteFile(base::FilePath(data_dir_).Append(kSavedServerFile), text.data(),
                       static_cast<int>(text.size()));
}

bool CNexaChannelImpl::DoConnectNexa() {
  DCHECK_RUNS_ON(message_loop());
  // An address that fails at once is passed over here rather than through another
  // EV_FAILURE, so that a long list of bad addresses does not nest one action per entry.
  for (;;) {
    NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoConnectNexa", L" %ls:%d state: %d",
             host_.c_str(), port_, GetState());
    // Only in CH_CONNECTING is a new address taken; a reconnect reuses host_ and port_ from the
    // last connection.
    if (GetState() == CH_CONNECTING) {
      NextAddress next = TakeUsableAddress();
      if (next == NextAddress::kNone) {
        LoadServerList();
        // After the list runs out, the default and saved servers are appended once and taken from.
        next = TakeUsableAddress();
      }
      // OnResolved calls back here once the name is resolved.
      if (next == NextAddress::kResolving) return true;
    }
    if (host_.empty() || port_ <= 0) {
      // Stop closes the connection and resets the state machine before EV_NO_SERVER is fed.
      Stop();
      Feed(EV_NO_SERVER);
      return true;
    }

    // This stays RES_BAD_ARGUMENT when there is no connection_.
    int result = net::RES_BAD_ARGUMENT;
    if (connection_) {
      // Closed before the attempt advances, so that nothing the old connection still
      // reports can pass for the new one.
      connection_->Close();
      // Bytes left over from the old link must not be parsed together with those of the new one.
      reader_.Reset();
      // Bumped after the close, so PostForAttempt drops any report the old connection still makes.
      connect_attempt_.fetch_add(1);
      result = connection_->Connect(base::WideToUTF8(host_).c_str(), port_);
      // A pending or completed connect is reported later through OnConnect.
      if (result == net::RES_PENDING || result == net::RES_OK) return true;
    }
    NEXA_LOG(logging::LOG_ERROR, L"CNexaChannelImpl::DoConnectNexa",
             L"Connect server immediately error: %d, status: %d", result, GetState());
    // Outside CH_CONNECTING the failure goes through the table; inside it, the loop simply takes
    // the next address.
    if (GetState() != CH_CONNECTING) {
      Feed(EV_FAILURE);
      return true;
    }
  }
}

bool CNexaChannelImpl::DoExchangeKey() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoExchangeKey", L" curState = %d", GetState());
  session_key_.clear();
  client_key_.clear();
  reconnect_token_.clear();
  reconnect_id_ = 0;
  // The key exchange answer arrives before any key exists, so plain control answers must pass.
  SetEncryption(false);

  client_key_ = GenerateClientKey();
  ExchangeKeyReq request;
  if (!client_key_.empty()) {
    request.encryptedClientKey = EncryptClientKey(client_key_, settings_.publicKeyBase64);
  }
  // This covers both an empty client key and a failed RSA encryption.
  if (request.encryptedClientKey.empty()) {
    NEXA_LOG(logging::LOG_ERROR, L"CNexaChannelImpl::DoExchangeKey", L"encrypt key error.");
    Feed(EV_FAILURE);
    return true;
  }
  std::string body;
  request.PackData(body);
  AsynSend(0, kRpcExchangeKey.interface_name, kRpcExchangeKey.method, body, ControlCallback(),
           settings_.controlCallTimeoutMs);
  return true;
}

void CNexaChannelImpl::HandleExchangeKey(const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::HandleExchangeKey", L" curState = %d",
           GetState());
  std::optional<SessionKeys> keys = ReadExchangeKeyRsp(body, client_key_);
  if (!keys) {
    Feed(EV_FAILURE);
    return;
  }
  session_key_ = std::move(keys->sessionKey);
  reconnect_id_ = keys->reconnectId;
  reconnect_token_ = std::move(keys->reconnectToken);
  // The reader can decrypt from now on, but plain frames are only refused after DoConnected.
  reader_.SetSessionKey(session_key_);
  Feed(EV_KEY_EXCHANGED);
}

bool CNexaChannelImpl::DoFastReconnect() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoFastReconnect", L" reconnectId = %d.",
           reconnect_id_);
  // The old session key stays with the reader, while plain control answers are allowed again for
  // the reconnect answer.
  SetEncryption(false);
  // Without an id from an earlier exchange, the step goes straight to a fresh key exchange.
  if (reconnect_id_ == 0) {
    Feed(EV_FAST_RECONNECT_FAILED);
    return true;
  }
  FastReconnectReq request;
  request.reconnectId = reconnect_id_;
  request.reconnectToken = reconnect_token_;
  std::string body;
  request.PackData(body);
  AsynSend(0, kRpcReconnect.interface_name, kRpcReconnect.method, body, ControlCallback(),
           settings_.controlCallTimeoutMs);
  return true;
}

void CNexaChannelImpl::HandleFastReconnect(const std::string& body) {
  DCHECK_RUNS_ON(message_loop());
  ResultCodeRsp response;
  const int unpacked = response.UnpackData(body);
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::HandleFastReconnect",
           L" unpackRet = %d, rspRetcode = %d.", unpacked, response.resultCode);
  // Success requires both a clean unpack and a result code of 0.
  Feed(unpacked == codec::PACK_OK && response.resultCode == 0 ? EV_FAST_RECONNECT_OK
                                                              : EV_FAST_RECONNECT_FAILED);
}

bool CNexaChannelImpl::DoConnected() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoConnected", L" curState = %d", GetState());
  SetEncryption(true);
  SaveServerList();
  NotifyConnectStatus(CS_CONNECTED);
  return true;
}

bool CNexaChannelImpl::DoDisConnected() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoDisConnected", L" curState = %d", GetState());
  NotifyConnectStatus(CS_DISCONNECTED);
  return true;
}

bool CNexaChannelImpl::DoConnectedFailed() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::DoConnectedFailed", L" curState = %d",
           GetState());
  NotifyConnectStatus(CS_FAILED);
  return true;
}

void CNexaChannelImpl::NotifyConnectStatus(CONNECT_STATE state) {
  DCHECK_RUNS_ON(message_loop());
  // ForEach releases its lock during each call, so a listener may call back into the channel.
  listeners_.ForEach([state](INexaListener& listener) { listener.OnConnectStatus(state, ""); });
}

void CNexaChannelImpl::HeartBeat() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::HeartBeat", L" curState = %d", GetState());
  int64_t delay = settings_.heartbeatIntervalMs;
  if (GetState() == CH_CONNECTED) {
    const int64_t now = base::Time::TickCount();
    const int64_t idle = now - last_send_time_;
    // With a 30000 ms interval and a last send 10000 ms ago, the next check comes in 20000 ms plus
    // heartbeatSlackMs.
    if (idle < settings_.heartbeatIntervalMs) {
      delay = settings_.heartbeatIntervalMs - idle;
    } else if (connection_) {
      last_send_time_ = now;
      // A single zero byte is the zero-length frame that FrameReader treats as a keepalive.
      constexpr char kKeepalive = '\0';
      // A nonzero Send result counts as a failure of the link.
      if (connection_->Send(&kKeepalive, 1) != 0) OnLinkFailure();
    }
  }
  // this: the destructor stops worker_ first, and a stopped loop runs no more tasks.
  message_loop()->PostDelayedTask(
      FROM_HERE, [this] { HeartBeat(); },
      base::TimeDelta::FromMilliseconds(delay + settings_.heartbeatSlackMs));
}

void CNexaChannelImpl::OnLinkFailure() {
  DCHECK_RUNS_ON(message_loop());
  // When connected, a failure is a lost link; in any other state EV_FAILURE lets the current
  // step's transition decide.
  Feed(GetState() == CH_CONNECTED ? EV_LINK_LOST : EV_FAILURE);
}

template <typename Task>
void CNexaChannelImpl::PostForAttempt(Task task) {
  // The attempt is read when the callback fires, not when the task runs.
  const uint64_t attempt = connect_attempt_.load();
  // this: the destructor closes connection_, which ends its callbacks, in the last task of
  // worker_, whose stopped loop drops what is posted later.
  message_loop()->PostTask(FROM_HERE, [this, attempt, task = std::move(task)]() mutable {
    if (attempt == connect_attempt_.load()) task();
  });
}

void CNexaChannelImpl::OnConnect(net::ResCode result) {
  PostForAttempt([this, result] { OnConnectCallThread(result); });
}

int CNexaChannelImpl::OnRecv(const char* data, int length) {
  if (data != nullptr && length > 0) {
    // The bytes are copied because `data` is only guaranteed for this call.
    PostForAttempt([this, bytes = std::string(data, static_cast<size_t>(length))] {
      OnRecvCallThread(bytes);
    });
  }
  // Every byte is reported as taken, including the ones skipped when data is null.
  return length;
}

void CNexaChannelImpl::OnError(net::ResCode result) {
  PostForAttempt([this, result] { OnErrorCallThread(result); });
}

void CNexaChannelImpl::OnSend() {
  PostForAttempt([this] { OnSendCallThread(); });
}

void CNexaChannelImpl::OnClose() {
  PostForAttempt([this] { OnCloseCallThread(); });
}

void CNexaChannelImpl::OnConnectCallThread(net::ResCode result) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnConnectCallThread",
           L"curState = %d, resCode = %d.", GetState(), static_cast<int>(result));
  if (result == net::RES_PENDING || result == net::RES_OK) {
    // The reader starts empty for each new connection.
    reader_.Reset();
    Feed(EV_TCP_CONNECTED);
  } else {
    Feed(EV_FAILURE);
  }
}

void CNexaChannelImpl::OnRecvCallThread(const std::string& data) {
  DCHECK_RUNS_ON(message_loop());
  if (reader_.Feed(data) == FeedResult::kBrokenStream) {
    NEXA_LOG(logging::LOG_ERROR, L"CNexaChannelImpl::OnRecvCallThread",
             L" broken stream, curState = %d.", GetState());
    // A broken stream cannot be resynchronised, so the link is closed and handled like any other
    // failure.
    if (connection_) connection_->Close();
    OnLinkFailure();
  }
}

void CNexaChannelImpl::OnSendCallThread() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnSendCallThread", L" curState = %d",
           GetState());
}

void CNexaChannelImpl::OnCloseCallThread() {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnCloseCallThread", L" curState = %d",
           GetState());
  // A close by the peer is handled like any other link failure.
  OnLinkFailure();
}

void CNexaChannelImpl::OnErrorCallThread(net::ResCode result) {
  DCHECK_RUNS_ON(message_loop());
  NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::OnErrorCallThread",
           L" curState = %d, resCode = %d.", GetState(), static_cast<int>(result));
  OnLinkFailure();
}

}  // namespace nexalib
