/*
 * Parses the sample host's "--name=value" arguments into Options. A table maps each option name to
 * a Setter made by Text, Number or Flag. Each setter writes one Options member through a
 * pointer-to-member. ParseOptions splits every argument at its first '=', finds the setter for the
 * name and applies it, stopping at the first unknown name or rejected value. After the loop it
 * requires a positive timeout and a non-empty uid. A repeated option overwrites the earlier value.
 */
#include "tools/signin/signin_options.h"

#include <functional>
#include <map>
#include <string_view>

#include "base/strings.h"

namespace signin {
namespace {

using Setter = std::function<bool(Options&, const std::string&)>;

// Any value is accepted, including an empty one: "--uid=" sets an empty uid, which the final check
// then rejects.
Setter Text(std::wstring Options::*field) {
  return [field](Options& options, const std::string& value) {
    options.*field = base::UTF8ToWide(value);
    return true;
  };
}

// Fails when StringToInt rejects the text, leaving the member at its previous value; ParseOptions
// then reports the whole argument as bad.
Setter Number(int32_t Options::*field) {
  return [field](Options& options, const std::string& value) {
    int number = 0;
    if (!base::StringToInt(value, &number)) return false;
    options.*field = number;
    return true;
  };
}

// A bare "--json" has an empty value and sets true, as do "1" and "true". Any other value, such as
// "--json=yes" or "--json=0", sets false instead of being rejected.
Setter Flag(bool Options::*field) {
  return [field](Options& options, const std::string& value) {
    options.*field = value.empty() || value == "1" || value == "true";
    return true;
  };
}

// Built once on first use as a function-local static. std::less<> allows lookups by other string
// types without building a std::string.
const std::map<std::string, Setter, std::less<>>& Setters() {
  static const std::map<std::string, Setter, std::less<>> setters = {
      {"uid", Text(&Options::uid)},
      {"password", Text(&Options::password)},
      {"token-type", Number(&Options::tokenType)},
      {"env", Number(&Options::environment)},
      {"data-dir", Text(&Options::dataDir)},
      {"app-name", Text(&Options::appName)},
      {"app-version", Text(&Options::appVersion)},
      {"umid", Text(&Options::umid)},
      {"keep-connection", Flag(&Options::keepConnection)},
      {"keep-for-token", Flag(&Options::keepForToken)},
      {"biz-token", Text(&Options::bizToken)},
      {"sso-target", Text(&Options::ssoTarget)},
      {"library", Text(&Options::library)},
      {"proxy-type", Number(&Options::proxyType)},
      {"proxy-host", Text(&Options::proxyHost)},
      {"proxy-port", Text(&Options::proxyPort)},
      {"proxy-user", Text(&Options::proxyUser)},
      {"proxy-password", Text(&Options::proxyPassword)},
      {"json", Flag(&Options::json)},
      {"timeout", Number(&Options::timeoutSeconds)},
  };
  return setters;
}

}  // namespace

const char kUsage[] =
    "usage: signin --uid=ID [option...]\n"
    "  --uid=ID              account to sign in (required)\n"
    "  --password=TOKEN      password, or the token of --token-type (default empty)\n"
    "  --token-type=N        login type; 0 is a password (default 0)\n"
    "  --env=N               environment: 0 test, anything else production (default 0)\n"
    "  --data-dir=DIR        data folder for log.log, log.setting and the saved servers\n"
    "                        (default signin-data)\n"
    "  --app-name=NAME       application name sent with the login (default signin)\n"
    "  --app-version=V       application version (default 1.0)\n"
    "  --umid=ID             device id (default signin-umid)\n"
    "  --keep-connection     keep the connection open after the login and a web token\n"
    "  --keep-for-token      keep it open after the login only, for --biz-token\n"
    "  --biz-token=T         after the login, exchange T for a web token and print a signed\n"
    "                        sign-on URL (needs --keep-for-token or --keep-connection)\n"
    "  --sso-target=URL      the page the sign-on URL leads to\n"
    "                        (default http://127.0.0.1/after-login)\n"
    "  --library=PATH        the velkor library to load (default: beside this program)\n"
    "  --proxy-type=N        0 none, 1 HTTP CONNECT, 2 SOCKS5 (default 0)\n"
    "  --proxy-host=H --proxy-port=P --proxy-user=U --proxy-password=W\n"
    "                        the proxy's address and credentials\n"
    "  --json                print each record as one JSON line; prompts go to the error output\n"
    "  --timeout=S           give up when no final record came within S seconds (default 60)\n"
    "Exit code: 0 signed in, 1 refused or failed, 2 bad usage or no library, 3 timed out.\n";

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (const std::string& arg : args) {
    // Every argument must start with "--"; a positional argument stops parsing with an error.
    if (arg.rfind("--", 0) != 0) {
      error = "unexpected argument " + arg;
      return std::nullopt;
    }
    const size_t equals = arg.find('=');
    // The name is everything between "--" and the first '='. For example, "--env=0" has '=' at
    // index 5, so the name is substr(2, 3), "env", and the value is "0". "--json" has no '=', so
    // the name is "json" and the value empty, and "--uid=a=b" gives the value "a=b".
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const std::string value = equals == std::string::npos ? std::string() : arg.substr(equals + 1);
    auto setter = Setters().find(name);
    if (setter == Setters().end() || !setter->second(options, value)) {
      error = "bad option " + arg;
      return std::nullopt;
    }
  }
  // Checked after all arguments, so option order does not matter; "--timeout=0" parses as a number
  // and is refused here.
  if (options.timeoutSeconds <= 0) {
    error = "--timeout must be a positive number of seconds";
    return std::nullopt;
  }
  // An explicit empty "--uid=" counts as missing, just like leaving the option out.
  if (options.uid.empty()) {
    error = "--uid is required";
    return std::nullopt;
  }
  return options;
}

}  // namespace signin
