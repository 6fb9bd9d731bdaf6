/*
 * Turns on SeDebugPrivilege in the current process's token. It returns false when the token can't
 * be opened, the privilege can't be looked up or the adjustment call fails.
 */
#include <windows.h>

#include "uninstall/src/debug_privilege.h"

bool EnableDebugPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return false;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled = LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid) &&
                 AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr);
  // The token is closed whichever way the lookup and adjustment went.
  CloseHandle(token);
  return enabled;
}
