#include "uninstall/src/self_delete.h"

namespace {

// Tries after the first; each waits about a second (two loopback echoes) first.
constexpr int kRetries = 4;

}  // namespace

std::wstring SelfDeleteCommand(const std::wstring& comSpec, const std::wstring& executable) {
  const std::wstring quoted = L"\"" + executable + L"\"";
  std::wstring command = comSpec + L" /c del " + quoted;
  // The interpreter may start before this program has exited and released its file.
  // Everything after an "if" belongs to it, so the retries end once the file is gone.
  for (int i = 0; i < kRetries; ++i) {
    command += L" & if exist " + quoted + L" ping -n 2 127.0.0.1 >nul & del " + quoted;
  }
  return command;
}
