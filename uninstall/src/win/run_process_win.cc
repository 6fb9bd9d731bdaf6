/*
 * Starts a program with a quoted path and parameters, optionally waits for it, and reads its exit
 * code if it ended in time.
 */
#include <windows.h>

#include "uninstall/src/run_process.h"

bool RunProcess(const std::wstring& path, const std::wstring& param, bool show, std::uint32_t waitMs,
                std::uint32_t* exitCode) {
  // Quoting keeps a path with spaces as one argument, as in "C:\\Program Files\\a.exe" /s.
  std::wstring commandLine = L"\"" + path + L"\" " + param;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show ? SW_SHOWDEFAULT : SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // exitCode is written only when a wait was asked for, the process ended within waitMs and
  // exitCode is non-null; otherwise it is left as it was.
  if (waitMs != 0 && WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0 && exitCode) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    *exitCode = code;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Returns true once the process started, whatever the wait gave.
  return true;
}
