/*
 * Serializes GatewayStats into one compact JSON object, with one nested object per call name.
 */
#include "tools/gateway/gateway_stats.h"

#include <nlohmann/json.hpp>

#include "tools/gateway/hex.h"

namespace gateway {

std::string GatewayStats::ToJson() const {
  // "calls" starts as an empty object so that it shows up even when no call was seen.
  nlohmann::json json = {
      {"connections", connections},
      {"openConnections", openConnections},
      {"keepalives", keepalives},
      {"frames", frames},
      {"allotRequests", allotRequests},
      {"allotAnswers", allotAnswers},
      {"exchanges", exchanges},
      {"reconnectsAccepted", reconnectsAccepted},
      {"reconnectsRefused", reconnectsRefused},
      {"calls", nlohmann::json::object()},
  };
  for (const auto& [name, call] : calls) {
    json["calls"][name] = {{"count", call.count},
                           {"lastSeqId", call.lastSeqId},
                           {"lastSessionId", call.lastSessionId},
                           {"lastBody", ToHex(call.lastBody)}};
  }
  return json.dump();
}

}  // namespace gateway
