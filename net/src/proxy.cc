/*
 * Keeps the process-wide proxy settings that new connections read. SetProxy checks the input and
 * converts it to UTF-8 outside the lock, then swaps it in under g_proxyLock. CurrentProxy returns
 * a copy under the same lock, so a connect sees one whole set.
 */
#include <mutex>

#include "net/src/proxy_settings.h"
#include "net/src/utf8.h"

namespace net {
namespace detail {
namespace {

std::mutex g_proxyLock;
ProxySettings g_proxy;  // Guarded by g_proxyLock

// Decimal port 1..65535, or 0.
std::uint16_t ParsePort(const std::wstring& text) {
  // More than five digits cannot be a port; "65536" passes this check but fails the range check
  // below and gives 0.
  if (text.empty() || text.size() > 5) return 0;
  unsigned value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + static_cast<unsigned>(c - L'0');
  }
  return value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
}

}  // namespace

ProxySettings MakeProxySettings(HTTP_CLIENT_RPOXY_TYPE type, const std::wstring& host,
                                const std::wstring& port, const std::wstring& user,
                                const std::wstring& password) {
  ProxySettings settings;
  // An unknown type gives default-constructed settings.
  if (type != PROXY_HTTP && type != PROXY_SOCKS5) return settings;
  settings.host = WideToUtf8(host);
  settings.port = ParsePort(port);
  // An empty host after conversion or a bad port discards the whole setting rather than storing
  // half of it.
  if (settings.host.empty() || settings.port == 0) return {};
  settings.type = type;
  settings.user = WideToUtf8(user);
  settings.password = WideToUtf8(password);
  return settings;
}

ProxySettings CurrentProxy() {
  std::lock_guard lock(g_proxyLock);
  return g_proxy;
}

}  // namespace detail

void SetProxy(HTTP_CLIENT_RPOXY_TYPE type, const std::wstring& host, const std::wstring& port,
              const std::wstring& user, const std::wstring& password,
              const std::wstring& /*unused*/) {
  detail::ProxySettings settings = detail::MakeProxySettings(type, host, port, user, password);
  std::lock_guard lock(detail::g_proxyLock);
  detail::g_proxy = std::move(settings);
}

}  // namespace net
