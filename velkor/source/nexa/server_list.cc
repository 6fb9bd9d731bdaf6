/*
 * Parses and builds the texts behind the channel's address list. One tokenizer serves both
 * comma-separated address-service answers and newline-separated saved files: it appends non-empty
 * tokens to the deque and only counts those past a limit. Entries split at their first colon into
 * host and port, and join back the same way. The saved file is written from the front of the list
 * and skips the default server. The address-service URL template is reduced by hand instead of
 * being handed to a formatter.
 */
#include "nexa/server_list.h"

#include <limits>

#include "base/strings.h"

namespace nexalib {
namespace {

// Tokens past `limit` are counted, not copied.
size_t AppendTokens(AddressList& list, std::wstring_view text, wchar_t separator, size_t limit) {
  // Example: L"a,,b,c" with limit 2 appends "a" and "b", skips the empty token between the commas,
  // and returns 1 for "c".
  size_t taken = 0;
  size_t left = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(separator, pos);
    if (end == std::wstring_view::npos) end = text.size();
    if (end > pos) {
      if (taken < limit) {
        list.emplace_back(text.substr(pos, end - pos));
        ++taken;
      } else {
        ++left;
      }
    }
    // After the last token, end equals the size, so pos moves one past it and the loop ends; a
    // trailing separator likewise adds no empty token.
    pos = end + 1;
  }
  return left;
}

}  // namespace

size_t AppendAllotTokens(AddressList& list, std::wstring_view text, size_t limit) {
  // With no NUL, find gives npos and substr(0, npos) keeps the whole text.
  return AppendTokens(list, text.substr(0, text.find(L'\0')), L',', limit);
}

void AppendSavedServers(AddressList& list, std::wstring_view text) {
  (void)AppendTokens(list, text, L'\n', std::numeric_limits<size_t>::max());
}

bool IsHostName(std::wstring_view entry) {
  const size_t colon = entry.find(L':');
  // A colon at index 0 leaves nothing before it to use as a host, so such an entry is treated as a
  // host name as well.
  return colon == std::wstring_view::npos || colon == 0;
}

ServerAddress SplitAddress(std::wstring_view entry) {
  const size_t colon = entry.find(L':');
  ServerAddress address;
  // With no colon, substr(0, npos) takes the whole entry as the host and the port stays 0.
  address.host = entry.substr(0, colon);
  if (colon != std::wstring_view::npos) {
    (void)base::StringToInt(base::WideToUTF8(entry.substr(colon + 1)), &address.port);
  }
  return address;
}

std::wstring JoinAddress(std::wstring_view host, int port) {
  return std::wstring(host) + L":" + std::to_wstring(port);
}

std::wstring SavedServerText(const AddressList& list, std::wstring_view defaultServer) {
  std::wstring text;
  size_t saved = 0;
  for (const std::wstring& entry : list) {
    // The default server is skipped without raising `saved`, so it never takes one of the
    // kMaxSavedServers places.
    if (saved == kMaxSavedServers) break;
    if (entry == defaultServer) continue;
    text += entry;
    text += L'\n';
    ++saved;
  }
  return text;
}

std::wstring FormatAllotUrl(std::wstring_view urlTemplate) {
  constexpr std::wstring_view kPlaceholder = L"%ls";
  std::wstring url;
  int placeholders = 0;
  for (size_t pos = 0; pos < urlTemplate.size();) {
    const std::wstring_view rest = urlTemplate.substr(pos);
    // Only the first two "%ls" are dropped; a later one is copied as it stands, so "x?%ls%ls%ls"
    // becomes "x?%ls".
    if (placeholders < 2 && rest.starts_with(kPlaceholder)) {
      ++placeholders;
      pos += kPlaceholder.size();
    } else if (rest.starts_with(L"%%")) {
      url += L'%';
      pos += 2;
    } else {
      url += rest.front();
      ++pos;
    }
  }
  return url;
}

}  // namespace nexalib
