// The address service's answer as the channel reads it: UTF-8 text, comma-separated
// entries, at most kMaxAllotAddresses taken, each split into host and port.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/strings.h"
#include "nexa/server_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      base::UTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  // The entry already in the list lets the checks below confirm that appending keeps it first and
  // counts only new entries against kMaxAllotAddresses.
  nexalib::AddressList list = {L"last:1"};
  const size_t dropped = nexalib::AppendAllotTokens(list, text, nexalib::kMaxAllotAddresses);
  if (list.size() > 1 + nexalib::kMaxAllotAddresses) std::abort();
  // A positive dropped count means the cap was reached, so the list must then hold exactly the cap
  // plus that first entry.
  if (dropped > 0 && list.size() != 1 + nexalib::kMaxAllotAddresses) std::abort();
  if (list.front() != L"last:1") std::abort();
  for (const std::wstring& entry : list) {
    if (entry.empty() || entry.find(L',') != std::wstring::npos ||
        entry.find(L'\0') != std::wstring::npos) {
      std::abort();
    }
    // Entries IsHostName accepts are skipped; the rest must split into a colon-free host, and a
    // port of 1 or more must survive JoinAddress and SplitAddress unchanged.
    if (nexalib::IsHostName(entry)) continue;
    const nexalib::ServerAddress address = nexalib::SplitAddress(entry);
    if (address.host.find(L':') != std::wstring::npos) std::abort();
    if (!address.host.empty() && address.port >= 1 &&
        nexalib::SplitAddress(nexalib::JoinAddress(address.host, address.port)).port != address.port) {
      std::abort();
    }
  }
  return 0;
}
