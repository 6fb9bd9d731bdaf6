/*
 * Test helpers for the Windows uninstaller: a scratch folder under the temp path, file and text
 * helpers, shell folder lookup, and a child process. TestFolder and TestProcess both clean up in
 * their destructors, so tests declare them as locals or fixture members and need no teardown code.
 */
#include "uninstall/tests/win/test_folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <shlobj.h>

#include "uninstall/src/module_path.h"

TestFolder::TestFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps concurrent runs apart: name "uninstall-utilfunc" in process 4120 gives
  // "<temp>uninstall-utilfunc-4120\". This relies on the temp path ending with a backslash.
  path_ = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  // Leftovers from an earlier run with the same id are wiped so each folder starts empty; these
  // overloads throw on failure.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
  // The error_code overload keeps the destructor from throwing when a file inside is still held.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteTextFile(const std::wstring& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode writes the bytes unchanged; the temporary stream closes the file at the end of the
  // statement.
  std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
}

bool PathExists(const std::wstring& path) {
  // Any attributes count, so folders exist here too.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadBinaryFile(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  // A file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void CopyStandIn(const std::wstring& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  // FALSE lets an existing target be overwritten. An ASSERT in a void helper returns only from
  // this helper, not from the calling test.
  ASSERT_TRUE(CopyFileW((GetModuleDir() + L"uninstall_test_stand_in.exe").c_str(), to.c_str(), FALSE))
      << "copy to " << std::filesystem::path(to).string();
}

TestProcess::TestProcess(const std::wstring& executable, const std::wstring& arguments) {
  // The quoted executable is the first argument, so a path with spaces stays whole.
  std::wstring commandLine = L"\"" + executable + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                     nullptr, nullptr, &startup, &started)) {
    CloseHandle(started.hThread);
    process_ = started.hProcess;
  }
  // A failed start leaves process_ null; the test records a failure but goes on, and the
  // destructor and EndsWithin accept null.
  EXPECT_NE(process_, nullptr) << "cannot start " << std::filesystem::path(executable).string();
}

TestProcess::~TestProcess() {
  if (process_ == nullptr) return;
  TerminateProcess(process_, 0);
  // Waits up to 10 seconds for the end, which releases the executable before an enclosing folder
  // is removed.
  WaitForSingleObject(process_, 10000);
  CloseHandle(process_);
}

bool TestProcess::EndsWithin(DWORD ms) const {
  return process_ != nullptr && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0;
}

std::string Utf8(const std::wstring& text) {
  // The first call, with no buffer, returns the needed size; the second fills it. Empty input
  // gives an empty string.
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(
                       CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                      static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::wstring AnsiToWide(const std::string& text) {
  std::wstring wide(static_cast<std::size_t>(
                        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  // On failure path stays empty and the result is just "\".
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return std::wstring(path) + L"\\";
}
