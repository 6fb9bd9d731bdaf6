// The saved server file as the channel reads it and writes it back: lines of UTF-8, the
// default server never kept, at most kMaxSavedServers lines written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/strings.h"
#include "nexa/server_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first line plays the default server, the rest the file.
  const size_t newline = bytes.find('\n');
  const std::wstring defaultServer = base::UTF8ToWide(bytes.substr(0, newline));
  const std::wstring file =
      newline == std::string::npos ? std::wstring() : base::UTF8ToWide(bytes.substr(newline + 1));

  nexalib::AddressList list;
  nexalib::AppendSavedServers(list, file);
  for (const std::wstring& entry : list) {
    if (entry.empty() || entry.find(L'\n') != std::wstring::npos) std::abort();
  }
  const std::wstring written = nexalib::SavedServerText(list, defaultServer);
  nexalib::AddressList reread;
  nexalib::AppendSavedServers(reread, written);
  if (reread.size() > nexalib::kMaxSavedServers) std::abort();
  for (const std::wstring& entry : reread) {
    if (entry == defaultServer) std::abort();
  }
  // Written back, the file reads as the first entries that are not the default server.
  if (base::WideToUTF8(written) != base::WideToUTF8(nexalib::SavedServerText(reread, defaultServer))) {
    std::abort();
  }
  return 0;
}
