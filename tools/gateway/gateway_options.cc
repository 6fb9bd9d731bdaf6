/*
 * Turns the gateway's command-line arguments into GatewayOptions and applies single fault
 * directives to a FaultSettings. ParseCommandLine handles the port, file and lifetime keys itself
 * and hands every other "--key=value" to ApplyFaultDirective on a scratch FaultSettings, so a bad
 * directive fails at startup. Only the directive texts that apply are kept, in faultDirectives,
 * for later use. Numbers must be whole-text matches, flags only 0 or 1, and per-call keys use the
 * "Interface/method" form that CallName builds.
 */
#include "tools/gateway/gateway_options.h"

#include <charconv>

namespace gateway {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  // Succeeds only when from_chars uses the whole text: "12" passes, while "" and "12ms" fail. A
  // leading "-" is accepted for signed types. For "12ms", from_chars has already stored 12 in out
  // before this returns false.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseFlag(std::string_view text, bool& out) {
  int value = 0;
  // "0" and "1" are accepted but "true" is not; "2" fails the range test even though it parses.
  if (!ParseNumber(text, value) || (value != 0 && value != 1)) return false;
  out = value == 1;
  return true;
}

// A call name must have both parts.
bool IsCallName(std::string_view text) {
  const size_t slash = text.find('/');
  // Needs a slash with at least one character on each side: "Echo/echo" passes, while "/echo",
  // "Echo/" and "Echo" fail. Only the first slash is checked, so "A/b/c" also passes.
  return slash != std::string_view::npos && slash > 0 && slash + 1 < text.size();
}

}  // namespace

std::string CallName(std::string_view _interface, std::string_view _method) {
  std::string name(_interface);
  name += '/';
  name += _method;
  return name;
}

// A per-call entry wins over delayMs even when it is zero. With delay=500 and delay:Echo/echo=0,
// Echo/echo waits 0 and every other call waits 500. The std::less<> comparator lets find take the
// string_view without building a string.
int FaultSettings::DelayFor(std::string_view call) const {
  const auto found = callDelayMs.find(call);
  return found == callDelayMs.end() ? delayMs : found->second;
}

bool ApplyFaultDirective(FaultSettings& faults, std::string_view directive) {
  // The split is at the first '=', so a value may itself contain '=': "allot=a=b" gives the value
  // "a=b".
  const size_t equals = directive.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = directive.substr(0, equals);
  const std::string_view value = directive.substr(equals + 1);

  // The exact "delay" key is tested before the "delay:" prefix. substr(6) drops the six characters
  // of "delay:".
  if (key == "delay") return ParseNumber(value, faults.delayMs);
  if (key.starts_with("delay:")) {
    const std::string_view call = key.substr(6);
    int delay = 0;
    if (!IsCallName(call) || !ParseNumber(value, delay)) return false;
    // A later delay for the same call replaces the earlier one.
    faults.callDelayMs[std::string(call)] = delay;
    return true;
  }
  // A call that is named twice is accepted and stored once.
  const auto addCall = [&](std::set<std::string, std::less<>>& calls) {
    if (!IsCallName(value)) return false;
    calls.emplace(value);
    return true;
  };
  if (key == "silence") return addCall(faults.silent);
  if (key == "corrupt") return addCall(faults.corruptBefore);
  if (key == "oversize") return addCall(faults.oversizeInstead);
  if (key == "close-after") return ParseNumber(value, faults.closeAfterFrames);
  if (key == "vconn-code") return ParseNumber(value, faults.vconnCode);
  if (key == "reconnect-fails") return ParseFlag(value, faults.reconnectFails);
  if (key == "exchange-garbage") return ParseFlag(value, faults.exchangeGarbage);
  if (key == "allot") {
    // Any text is accepted here, including an empty one.
    faults.allot = value;
    return true;
  }
  if (key == "allot-status") return ParseNumber(value, faults.allotStatus);
  if (key == "allot-repeat") return ParseNumber(value, faults.allotRepeat);
  if (key == "allot-delay") return ParseNumber(value, faults.allotDelayMs);
  if (key == "inject-plain") return ParseFlag(value, faults.injectPlain);
  if (key == "mislabel") return addCall(faults.mislabelled);
  if (key == "props-flood") return ParseNumber(value, faults.propsFlood);
  if (key == "reconnect-id-zero") return ParseFlag(value, faults.reconnectIdZero);
  return false;
}

std::optional<GatewayOptions> ParseCommandLine(const std::vector<std::string>& args,
                                               std::string& error) {
  GatewayOptions options;
  // Only validates directives; its values are thrown away.
  FaultSettings check;
  for (const std::string& arg : args) {
    const std::string_view text(arg);
    const size_t equals = text.find('=');
    // "--port" (no '=') and "port=1" (no dashes) are both rejected. "--port=" passes here and then
    // fails in ParseNumber.
    if (!text.starts_with("--") || equals == std::string_view::npos) {
      error = "expected --key=value, got '" + arg + "'";
      return std::nullopt;
    }
    const std::string_view key = text.substr(2, equals - 2);
    const std::string_view value = text.substr(equals + 1);
    bool ok = true;
    if (key == "port") {
      // The range is not checked here; ServeOnLoopback rejects ports outside 0..65535.
      ok = ParseNumber(value, options.port);
    } else if (key == "http-port") {
      ok = ParseNumber(value, options.httpPort);
    } else if (key == "port-file") {
      options.portFile = value;
    } else if (key == "control-file") {
      options.controlFile = value;
    } else if (key == "private-key") {
      options.privateKeyFile = value;
    } else if (key == "max-life-ms") {
      ok = ParseNumber(value, options.maxLifeMs);
    } else if (key == "end-with-input") {
      ok = ParseFlag(value, options.endWithInput);
    } else if (key == "accounts") {
      options.accountsFile = value;
    } else if (key == "capture") {
      options.captureFolder = value;
    } else {
      // Unknown keys are tried as directives in their "key=value" form without the dashes. They
      // are kept in command-line order.
      ok = ApplyFaultDirective(check, text.substr(2));
      if (ok) options.faultDirectives.emplace_back(text.substr(2));
    }
    // The first bad argument ends parsing, and the error quotes it whole.
    if (!ok) {
      error = "bad option '" + arg + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace gateway
