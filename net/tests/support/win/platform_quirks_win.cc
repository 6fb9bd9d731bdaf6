/*
 * Reports the quirk only under Wine, detected by ntdll exporting wine_get_version.
 */
#include <windows.h>

#include "net/tests/support/platform_quirks.h"

namespace net::testing {

bool ResetMayArriveAsOrderlyClose() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace net::testing
