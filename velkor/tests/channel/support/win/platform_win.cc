/*
 * Starts the gateway as a native program from a Windows build running under Wine. StartProcess
 * turns the program path into a DOS path through a Wine export and builds a quoted command line.
 * It hands the child one end of a connected loopback socket pair as standard input and keeps the
 * other end in `started.input`. No process handle is kept, so ReapProcess only closes that socket.
 * NativePath goes the other way, to a Unix path, and ProcessCpuTime adds kernel and user time.
 */
#include <winsock2.h>
#include <windows.h>

#include "velkor/tests/channel/support/platform.h"

namespace channel_test {
namespace {

// Wine's own conversions between Windows and native paths; absent outside Wine.
using UnixFileName = char* (*)(const wchar_t*);
using DosFileName = wchar_t* (*)(const char*);

// Looks the export up in kernel32; a missing export gives a null function pointer.
template <typename Function>
Function WineFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// Wraps the argument in double quotes and puts a backslash before each quote inside it; other
// backslashes are left as they are. For example, a"b becomes "a\"b".
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  for (wchar_t c : arg) {
    if (c == L'"') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

std::wstring Widened(const std::string& text) {
  // Each byte becomes one wchar_t, so non-ASCII bytes would not be converted as UTF-8.
  return std::wstring(text.begin(), text.end());  // paths and options are ASCII here
}

// Two connected loopback sockets, only the second inheritable. A pipe would not do: Wine hands
// a native program no pipe as its standard input, but it does hand it a socket.
bool ConnectedPair(SOCKET& ours, SOCKET& theirs) {
  // WSAStartup runs once per process, through the static's one-time initialisation.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return false;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 together with the getsockname call below makes the listener take a free port and learn
  // its number.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  ours = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The steps short-circuit in order. The connect can complete before accept because listen queues
  // one connection. `ours` is made non-inheritable before the accepted end is marked inheritable,
  // so only `theirs` reaches the child.
  const bool connected =
      ours != INVALID_SOCKET &&
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
      connect(ours, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      SetHandleInformation(reinterpret_cast<HANDLE>(ours), HANDLE_FLAG_INHERIT, 0) &&
      (theirs = accept(listener, nullptr, nullptr)) != INVALID_SOCKET &&
      SetHandleInformation(reinterpret_cast<HANDLE>(theirs), HANDLE_FLAG_INHERIT,
                           HANDLE_FLAG_INHERIT);
  // The listener is needed only to form the pair and is closed either way.
  closesocket(listener);
  if (!connected) {
    if (ours != INVALID_SOCKET) closesocket(ours);
    if (theirs != INVALID_SOCKET) closesocket(theirs);
  }
  return connected;
}

}  // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& args,
                  StartedProcess& started) {
  // Outside Wine the export is missing and the start fails.
  const auto toDos = WineFunction<DosFileName>("wine_get_dos_file_name");
  if (toDos == nullptr) return false;
  wchar_t* dosProgram = toDos(program.c_str());
  if (dosProgram == nullptr) return false;
  std::wstring commandLine = Quoted(dosProgram);
  // The string from wine_get_dos_file_name is freed from the process heap once it has been copied
  // into the command line.
  HeapFree(GetProcessHeap(), 0, dosProgram);
  for (const std::string& arg : args) commandLine += L" " + Quoted(Widened(arg));

  SOCKET ours = INVALID_SOCKET;
  SOCKET theirs = INVALID_SOCKET;
  if (!ConnectedPair(ours, theirs)) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reinterpret_cast<HANDLE>(theirs);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Handle inheritance is on so that the child receives `theirs` as its standard input.
  const bool created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  // The parent's copy of the child's end is closed, leaving the child's inherited copy as the only
  // one.
  closesocket(theirs);
  if (!created) {
    closesocket(ours);
    return false;
  }
  // Wine hands out no waitable handle for a native program.
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  // id stays 0 because no waitable handle is kept for the child.
  started.id = 0;
  started.input = static_cast<std::intptr_t>(ours);
  return true;
}

void ReapProcess(StartedProcess& started) {
  if (started.input != -1) closesocket(static_cast<SOCKET>(started.input));
  started.input = -1;
}

std::string NativePath(const std::filesystem::path& path) {
  const auto toUnix = WineFunction<UnixFileName>("wine_get_unix_file_name");
  if (toUnix == nullptr) return path.string();
  char* unixPath = toUnix(path.wstring().c_str());
  if (unixPath == nullptr) return path.string();
  std::string result = unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

std::chrono::nanoseconds ProcessCpuTime() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // FILETIME counts 100 ns ticks, so for example 10,000,000 ticks of kernel plus user time give 1
  // s.
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
}

}  // namespace channel_test
