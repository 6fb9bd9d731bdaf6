/*
 * Checks the shape of each of the four logon requests before any account lookup. A request passes
 * only with the expected route key, the fixed client constants, device fields carrying set tags
 * and 32-character digests, and second-factor data that is a JSON object with exactly the expected
 * string keys. Each WellFormed overload only reads its request and answers yes or no.
 */
#include "tools/gateway/logon_checks.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "unifiedauth/logon_json.h"

namespace gateway {
namespace {

// The login must match these values exactly.
constexpr int64_t kClientType = 8;
constexpr char kAuthScheme[] = "cert";
constexpr char kAppKeyPrefix[] = "COMM_";
// The second-factor application and function the client names.
constexpr char kClientId[] = "102";
constexpr char kFunctionId[] = "80";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// `prefix` and an MD5 digest in lower-case hexadecimal.
bool IsTaggedDigest(std::string_view text, std::string_view prefix) {
  // The length is tested first: "DS" followed by exactly 32 characters, 34 in all. Upper-case hex
  // fails.
  if (!StartsWith(text, prefix) || text.size() != prefix.size() + 32) return false;
  return std::all_of(text.begin() + prefix.size(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); });
}

std::set<std::string> KeysOf(const std::map<std::string, std::string>& map) {
  std::set<std::string> keys;
  for (const auto& entry : map) keys.insert(entry.first);
  return keys;
}

// A JSON object whose keys are exactly `keys`, every value a string, with
// "uid" equal to `uid` and the client's application and function ids.
bool IsSecondFactorText(const std::string& text, const std::string& uid,
                        std::initializer_list<const char*> keys) {
  // With exceptions off, bad text parses to a discarded value, which is not an object, so it fails
  // the next test.
  const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  // An equal size together with every listed key being present means the object has exactly those
  // keys.
  if (!data.is_object() || data.size() != keys.size()) return false;
  for (const char* key : keys) {
    if (!data.contains(key) || !data[key].is_string()) return false;
  }
  return data["uid"] == uid && data["clientID"] == kClientId && data["functionID"] == kFunctionId;
}

}  // namespace

bool WellFormed(const logon::LogonRequest<logon::LoginReq>& request) {
  const logon::LoginReq& login = request.body;
  const std::map<std::string, std::string>& device = login.deviceInfo;
  // The key set is compared first, and && stops early, so each at() below only runs once its key
  // is known to exist.
  const bool deviceOk = KeysOf(device) == std::set<std::string>{"machineid", "mac", "veyradata", "umid"} &&
                        IsTaggedDigest(device.at("machineid"), "DS") &&
                        IsTaggedDigest(device.at("mac"), "MA") && StartsWith(device.at("veyradata"), "UA") &&
                        StartsWith(device.at("umid"), "UD");
  const std::set<std::string> checkCodeKeys = KeysOf(login.checkCodeInfo);
  // hasCheckCode 1 needs exactly both checkcode keys, 0 needs none, and any other value fails.
  const bool checkCodeOk =
      login.hasCheckCode == 1
          ? checkCodeKeys == std::set<std::string>{"checkcode_sessionid", "checkcode_code"}
          : login.hasCheckCode == 0 && checkCodeKeys.empty();
  // The login-style calls need kRouteByUid, while the query and token-exchange calls below need an
  // empty route key.
  return request.routeKey == logon::kRouteByUid && !login.uid.empty() && login.authScheme == kAuthScheme &&
         login.clientType == kClientType && StartsWith(login.appKey, kAppKeyPrefix) && deviceOk &&
         checkCodeOk;
}

bool WellFormed(const logon::LogonRequest<logon::Login2Req>& request) {
  const logon::Login2Req& login2 = request.body;
  return request.routeKey == logon::kRouteByUid &&
         IsSecondFactorText(login2.data, login2.uid,
                            {"uid", "clientID", "functionID", "umid", "checkType", "checkCode"});
}

bool WellFormed(const logon::LogonRequest<logon::AuthDataReq>& request) {
  const logon::AuthDataReq& query = request.body;
  if (!request.routeKey.empty()) return false;
  if (query.type == logon::kProductsQuery) {
    return IsSecondFactorText(query.data, query.uid, {"uid", "clientID", "functionID"});
  }
  if (query.type == logon::kGenCode) {
    return IsSecondFactorText(query.data, query.uid, {"uid", "clientID", "functionID", "umid", "checkType"});
  }
  // Any type other than these two is rejected.
  return false;
}

bool WellFormed(const logon::LogonRequest<logon::BizTokenReq>& request) {
  const logon::BizTokenReq& exchange = request.body;
  // The machine id uses the same "DS" digest form as the login's device info.
  return request.routeKey.empty() && IsTaggedDigest(exchange.machineId, "DS") &&
         !exchange.bizToken.empty() && exchange.bizType == logon::BizTokenReq::kWebBizType;
}

}  // namespace gateway
