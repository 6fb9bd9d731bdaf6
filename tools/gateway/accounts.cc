/*
 * Reads a JSON accounts file into Account records and keeps them in one process-wide Accounts
 * object that callers search by login or uid. Load reads the whole file and requires a top-level
 * object with an "accounts" array. It converts each entry through ReadAccount, which fills each
 * field from its key or a fallback and reads the optional checkCode, secondFactor, webTokens and
 * refuse parts. Any entry that throws fails the whole load and leaves the previously loaded list
 * in place.
 */
#include "tools/gateway/accounts.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gateway {
namespace {

using nlohmann::json;

// The fallback is used only when the key is absent; a key that is present with the wrong JSON type
// makes get<T> throw, and Load catches that and reports it.
template <typename T>
T Value(const json& object, const char* key, T fallback) {
  auto found = object.find(key);
  return found == object.end() ? fallback : found->get<T>();
}

std::optional<CheckCodeRule> ReadCheckCode(const json& account) {
  auto found = account.find("checkCode");
  // With no "checkCode" key the account has no rule; an empty object still yields a rule of three
  // empty strings.
  if (found == account.end()) return std::nullopt;
  return CheckCodeRule{Value<std::string>(*found, "code", ""), Value<std::string>(*found, "url", ""),
                       Value<std::string>(*found, "sessionId", "")};
}

std::optional<SecondFactorRule> ReadSecondFactor(const json& account) {
  auto found = account.find("secondFactor");
  if (found == account.end()) return std::nullopt;
  SecondFactorRule rule;
  rule.code = Value<std::string>(*found, "code", "");
  rule.verifyHint = Value<std::string>(*found, "verifyHint", "");
  rule.phoneNo = Value<std::string>(*found, "phoneNo", "");
  // "phone", "cert" and "refuseResult" fall back to the SecondFactorRule defaults rather than to
  // literals, so an omitted key keeps whatever the struct declares.
  rule.phone = Value<bool>(*found, "phone", rule.phone);
  rule.cert = Value<bool>(*found, "cert", rule.cert);
  rule.order = Value<std::string>(*found, "order", "");
  rule.token = Value<std::string>(*found, "token", "");
  rule.refuseResult = Value<uint32_t>(*found, "refuseResult", rule.refuseResult);
  rule.productsResult = Value<uint32_t>(*found, "productsResult", 0);
  rule.sendCodeResult = Value<uint32_t>(*found, "sendCodeResult", 0);
  return rule;
}

Account ReadAccount(const json& object) {
  Account account;
  account.login = Value<std::string>(object, "login", "");
  account.password = Value<std::string>(object, "password", "");
  const json tokens = Value<json>(object, "tokens", json::object());
  for (const auto& [type, token] : tokens.items()) {
    // Token keys are the token type in decimal text, so "7" fills tokens[7]; a key such as "x"
    // makes std::stoi throw and fails the whole load.
    account.tokens[std::stoi(type)] = token.get<std::string>();
  }
  // The uid defaults to the login, so an entry with only "login":"u1" is also found by
  // FindByUid("u1").
  account.uid = Value<std::string>(object, "uid", account.login);
  account.userId = Value<std::string>(object, "userId", "");
  account.loginToken = Value<std::string>(object, "loginToken", "");
  account.serverTime = Value<int64_t>(object, "serverTime", 0);
  account.checkCode = ReadCheckCode(object);
  account.secondFactor = ReadSecondFactor(object);
  const json webTokens = Value<json>(object, "webTokens", json::object());
  for (const auto& [bizToken, token] : webTokens.items()) {
    account.webTokens[bizToken] = WebToken{Value<std::string>(token, "signKey", ""),
                                           Value<std::string>(token, "webPassSuffix", ""),
                                           Value<int32_t>(token, "tokenExtra", 0),
                                           Value<bool>(token, "undecodable", false)};
  }
  if (auto refuse = object.find("refuse"); refuse != object.end()) {
    // A "refuse" object without "result" still refuses, with result 1.
    account.refuse = Refusal{Value<uint32_t>(*refuse, "result", 1), Value<std::string>(*refuse, "errmsg", "")};
  }
  account.garbage = Value<bool>(object, "garbage", false);
  return account;
}

}  // namespace

bool Accounts::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the accounts file " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text yields a discarded value, which is not an object, so the
  // check below reports it.
  const json parsed = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() || !parsed.contains("accounts") || !parsed["accounts"].is_array()) {
    error = path + " is not an accounts file";
    return false;
  }
  std::vector<Account> accounts;
  try {
    for (const json& account : parsed["accounts"]) accounts.push_back(ReadAccount(account));
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  // Assigned only after every entry converted, so a failed Load keeps the earlier list.
  accounts_ = std::move(accounts);
  return true;
}

// Linear scan; with duplicate logins the first entry wins. The pointer stays valid until a
// successful Load replaces accounts_.
const Account* Accounts::FindByLogin(const std::string& login) const {
  for (const Account& account : accounts_) {
    if (account.login == login) return &account;
  }
  return nullptr;
}

const Account* Accounts::FindByUid(const std::string& uid) const {
  for (const Account& account : accounts_) {
    if (account.uid == uid) return &account;
  }
  return nullptr;
}

// A function-local static: one Accounts for the process, built on the first call.
Accounts& GatewayAccounts() {
  static Accounts accounts;
  return accounts;
}

}  // namespace gateway
