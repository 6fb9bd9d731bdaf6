/*
 * Starts a hidden command-interpreter process that runs the self-delete command for the running
 * executable, and returns without waiting. Nothing happens when ComSpec or the module path is
 * unknown.
 */
#include <windows.h>

#include "uninstall/src/module_path.h"
#include "uninstall/src/self_delete.h"

namespace {

std::wstring CommandInterpreter() {
  // With no buffer, the call returns the size needed, counting the terminating null.
  const DWORD size = GetEnvironmentVariableW(L"ComSpec", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"ComSpec", value.data(), size);
  // A successful read returns the length without the null, which is below size. Zero, or a size at
  // least as big (the value grew meanwhile), gives an empty result.
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

void DeleteSelf() {
  const std::wstring comSpec = CommandInterpreter();
  const std::wstring executable = GetModulePath();
  if (comSpec.empty() || executable.empty()) return;
  std::wstring command = SelfDeleteCommand(comSpec, executable);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}
