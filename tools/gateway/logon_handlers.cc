// The account service's four logon calls, answered from the accounts file.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/gateway/accounts.h"
#include "tools/gateway/client_session.h"
#include "tools/gateway/handlers.h"
#include "tools/gateway/logon_checks.h"
#include "unifiedauth/logon_json.h"
#include "unifiedauth/logon_records.h"
#include "velkor/codec/pack_types.h"

namespace gateway {
namespace {

// Results of the account service besides those the client tells apart.
constexpr uint32_t kWrongPassword = 1;
constexpr uint32_t kUnknownAccount = 2;
constexpr uint32_t kBadRequest = 3;
constexpr uint32_t kNeedCheckCode = 8;
constexpr uint32_t kNeed2ndAuth = 9;
// Signed, unlike the others, because BizTokenRsp's retcode is int32_t.
constexpr int32_t kUnknownBizToken = 6;

// Bytes that no logon answer unpacks from: an outer count of 0.
const std::string kUndecodable("\x00\x00", 2);

// Always returns a reply; the optional only matches the Handler return type.
template <class Body>
std::optional<Reply> Answer(const Body& body) {
  logon::LogonResponse<Body> response;
  response.body = body;
  std::string payload;
  response.PackData(payload);
  return Reply{payload};
}

// The request when it unpacks and carries every field as the client writes it.
template <class Body>
std::optional<logon::LogonRequest<Body>> ReadRequest(const IncomingMessage& message) {
  logon::LogonRequest<Body> request;
  // Failing to unpack and failing WellFormed look the same to callers, and each caller turns both
  // into kBadRequest.
  if (request.UnpackData(message.body) != codec::PACK_OK || !WellFormed(request)) return std::nullopt;
  return request;
}

// A server answers logon calls only on an open virtual connection; on any other
// the call is dropped unanswered.
template <class Call>
Handler OnOpenVConn(Call call) {
  return [call](ClientSession& session, const IncomingMessage& message) -> std::optional<Reply> {
    // The check runs before unpacking, so even a malformed request on an unopened virtual
    // connection gets no answer rather than kBadRequest.
    if (!session.VConnOpen(message.sessionId)) return std::nullopt;
    return call(session, message);
  };
}

logon::TokenMap LoginTokens(const Account& account) {
  logon::TokenMap tokens;
  logon::TokenEntry& entry = tokens[logon::kLoginTokenKey];
  entry.entryType = 1;
  entry.entryName = "login";
  entry.entryValue = account.loginToken;
  return tokens;
}

bool TokenMatches(const Account& account, const logon::LoginReq& login) {
  // loginType 0 compares against the password. Any other type must have an entry in
  // account.tokens, and a type with no entry fails.
  if (login.loginType == 0) return login.token == account.password;
  auto found = account.tokens.find(login.loginType);
  return found != account.tokens.end() && found->second == login.token;
}

bool CheckCodeMatches(const CheckCodeRule& rule, const logon::LoginReq& login) {
  auto value = [&](const char* key) {
    auto found = login.checkCodeInfo.find(key);
    // A missing key counts as an empty string.
    return found == login.checkCodeInfo.end() ? std::string() : found->second;
  };
  return login.hasCheckCode == 1 && value("checkcode_sessionid") == rule.sessionId &&
         value("checkcode_code") == rule.code;
}

logon::LoginRsp Refused(uint32_t result, const std::string& errmsg) {
  logon::LoginRsp answer;
  answer.retcode = result;
  answer.extra["errmsg"] = errmsg;
  return answer;
}

// The order matters. Garbage and refusing accounts are answered before the password is checked, so
// any token gets their answer. A matching token then meets the check-code rule first and the
// second factor next, and gets login tokens only when neither applies.
std::optional<Reply> Login(ClientSession&, const IncomingMessage& message) {
  const auto request = ReadRequest<logon::LoginReq>(message);
  if (!request) return Answer(Refused(kBadRequest, "bad request"));
  const logon::LoginReq& login = request->body;
  const Account* account = GatewayAccounts().FindByLogin(login.uid);
  if (!account) return Answer(Refused(kUnknownAccount, "unknown account"));
  if (account->garbage) return Reply{kUndecodable};
  if (account->refuse) return Answer(Refused(account->refuse->result, account->refuse->errmsg));
  if (!TokenMatches(*account, login)) return Answer(Refused(kWrongPassword, "wrong password"));

  logon::LoginRsp answer;
  answer.uid = account->uid;
  answer.userId = account->userId;
  answer.serverTime = account->serverTime;
  // A wrong or missing check code wins over the second factor. Only once the code matches does a
  // second-factor account get kNeed2ndAuth.
  if (account->checkCode && !CheckCodeMatches(*account->checkCode, login)) {
    answer.retcode = kNeedCheckCode;
    answer.extra["checkcode_url"] = account->checkCode->url;
    answer.extra["checkcode_sessionid"] = account->checkCode->sessionId;
  } else if (account->secondFactor) {
    answer.retcode = kNeed2ndAuth;
    answer.verifyHint = account->secondFactor->verifyHint;
    answer.secondFactorToken = account->secondFactor->token;
  } else {
    answer.tokens = LoginTokens(*account);
  }
  return Answer(answer);
}

// The account of a second-factor request, when its token is the one handed out.
const Account* SecondFactorAccount(const std::string& uid, const std::string& token) {
  // Looks up by uid, while Login looks up by login name.
  const Account* account = GatewayAccounts().FindByUid(uid);
  if (!account || !account->secondFactor || account->secondFactor->token != token) return nullptr;
  return account;
}

std::optional<Reply> Login2(ClientSession&, const IncomingMessage& message) {
  const auto request = ReadRequest<logon::Login2Req>(message);
  logon::Login2Rsp answer;
  // Stays at kBadRequest whenever the request does not read or the account or token does not
  // match.
  answer.retcode = kBadRequest;
  if (request) {
    const Account* account = SecondFactorAccount(request->body.uid, request->body.secondFactorToken);
    const nlohmann::json data = nlohmann::json::parse(request->body.data, nullptr, false);
    // SecondFactorAccount only returns accounts that have a secondFactor, so the dereference is
    // reached only with one. A missing checkCode reads as "" through value().
    const bool codeMatches = account && data.is_object() && data.value("checkCode", "") == account->secondFactor->code;
    if (codeMatches) {
      answer.retcode = 0;
      answer.tokens = LoginTokens(*account);
    } else if (account) {
      // A known account with a wrong code gets its own refuseResult instead of kBadRequest.
      answer.retcode = account->secondFactor->refuseResult;
    }
  }
  return Answer(answer);
}

std::optional<Reply> QueryAuthData(ClientSession&, const IncomingMessage& message) {
  const auto request = ReadRequest<logon::AuthDataReq>(message);
  logon::AuthDataRsp answer;
  answer.retcode = kBadRequest;
  if (!request) return Answer(answer);
  // The type is echoed once the request reads, even if the account check then fails.
  answer.type = request->body.type;
  const Account* account = SecondFactorAccount(request->body.uid, request->body.secondFactorToken);
  if (!account) return Answer(answer);
  const SecondFactorRule& rule = *account->secondFactor;
  // WellFormed has already limited the type to these two, so one branch always runs.
  if (answer.type == logon::kProductsQuery) {
    answer.retcode = rule.productsResult;
    answer.data = nlohmann::json{{"isSuccess", true}, {"phone", rule.phone}, {"cert", rule.cert},
                                 {"phoneNo", rule.phoneNo}, {"order", rule.order}}
                      .dump();
  } else if (answer.type == logon::kGenCode) {
    answer.retcode = rule.sendCodeResult;
    answer.data = nlohmann::json{{"isSuccess", true}, {"checkType", "phone"}, {"message", "code sent"}}.dump();
  }
  return Answer(answer);
}

std::optional<Reply> GetWebToken(ClientSession&, const IncomingMessage& message) {
  const auto request = ReadRequest<logon::BizTokenReq>(message);
  logon::BizTokenRsp answer;
  answer.retcode = static_cast<int32_t>(kBadRequest);
  // The request is tested before use; an unreadable request or an unknown uid both give
  // kBadRequest.
  const Account* account = request ? GatewayAccounts().FindByUid(request->body.uid) : nullptr;
  if (!account) return Answer(answer);
  auto found = account->webTokens.find(request->body.bizToken);
  // A known account with an unknown biz token gets kUnknownBizToken rather than kBadRequest.
  if (found == account->webTokens.end()) {
    answer.retcode = kUnknownBizToken;
    return Answer(answer);
  }
  const WebToken& token = found->second;
  // Sends the raw undecodable bytes in place of a packed answer.
  if (token.undecodable) return Reply{kUndecodable};
  answer.retcode = 0;
  answer.signKey = token.signKey;
  answer.webPassSuffix = token.webPassSuffix;
  answer.tokenExtra = token.tokenExtra;
  return Answer(answer);
}

// Registered during static initialisation, each one wrapped so that it runs only on an open
// virtual connection.
const HandlerRegistration kLogin("LogonProxy", "login", OnOpenVConn(Login));
const HandlerRegistration kLogin2("LogonProxy", "login2", OnOpenVConn(Login2));
const HandlerRegistration kQueryAuthData("LogonProxy", "queryAuthData", OnOpenVConn(QueryAuthData));
const HandlerRegistration kGetWebToken("LogonProxy", "getVendomoTokenByBizToken", OnOpenVConn(GetWebToken));

}  // namespace
}  // namespace gateway
