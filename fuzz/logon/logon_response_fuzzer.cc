// The four logon answers, each unpacked from the same bytes. The first byte picks
// the answer so that the corpus can grow for each on its own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unifiedauth/logon_records.h"

namespace {

template <class Body>
void Unpack(std::string_view input) {
  logon::LogonResponse<Body> response;
  (void)response.UnpackData(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: Unpack<logon::LoginRsp>(input); break;
    case 1: Unpack<logon::Login2Rsp>(input); break;
    case 2: Unpack<logon::AuthDataRsp>(input); break;
    default: Unpack<logon::BizTokenRsp>(input); break;
  }
  return 0;
}
