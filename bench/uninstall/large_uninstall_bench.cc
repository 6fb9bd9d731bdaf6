// uninstall.exe /S removing a large fake installation (10 000 files in 500 folders),
// beside a plain loop deleting the same files, in alternating rounds of one run under
// Wine. Prints both times per round, the median ratio with the lowest and highest, and
// the ratio against its limit of 1.5.
//
//   wine bin/large_uninstall_bench.exe [rounds]     (uninstall.exe is found beside it)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/uninstall/large_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 1.5;

std::wstring ModuleDir() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

// Runs `command` and waits for it; its exit code, or -1 when it did not start.
long RunAndWait(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(code);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring base = std::wstring(temp) + L"large-uninstall-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(base.c_str(), nullptr);
  std::vector<double> ratios;
  std::printf("%d files in %d folders; milliseconds\nround  uninstall.exe /S  plain loop  ratio\n",
              kLargeTreeFolders * kLargeTreeFilesPerFolder, kLargeTreeFolders);
  for (int round = 0; round < rounds; ++round) {
    const std::wstring installed = base + L"install" + std::to_wstring(round) + L"\\";
    const std::wstring plain = base + L"plain" + std::to_wstring(round) + L"\\";
    CreateDirectoryW(installed.c_str(), nullptr);
    CreateDirectoryW(plain.c_str(), nullptr);
    if (!MakeLargeTree(installed) || !MakeLargeTree(plain) ||
        !CopyFileW((ModuleDir() + L"uninstall.exe").c_str(), (installed + L"uninstall.exe").c_str(),
                   FALSE)) {
      std::fprintf(stderr, "large_uninstall_bench: cannot make the installation\n");
      return 1;
    }
    // Alternate which goes first, so that neither always meets a warmer file system.
    double uninstallMs = 0, plainMs = 0;
    for (int step = 0; step < 2; ++step) {
      const auto start = Clock::now();
      if ((step == 0) == (round % 2 == 0)) {
        if (RunAndWait(L"\"" + installed + L"uninstall.exe\" /S") != 0) {
          std::fprintf(stderr, "large_uninstall_bench: uninstall.exe failed\n");
          return 1;
        }
        uninstallMs = Ms(Clock::now() - start);
      } else {
        DeleteLargeTree(plain);
        plainMs = Ms(Clock::now() - start);
      }
    }
    if (LargeTreeFoldersLeft(installed) != 0) {
      std::fprintf(stderr, "large_uninstall_bench: uninstall.exe left the files\n");
      return 1;
    }
    ratios.push_back(uninstallMs / plainMs);
    std::printf("%5d  %16.0f  %10.0f  %5.2f\n", round, uninstallMs, plainMs, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("ratio median %.2f (lowest %.2f, highest %.2f); vs_limit %.2f (limit %.1f)\n", median, ratios.front(),
              ratios.back(), median / kRatioLimit, kRatioLimit);
  return 0;
}
