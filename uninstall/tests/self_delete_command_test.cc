/*
 * Checks the cmd.exe line SelfDeleteCommand builds: a del of the quoted executable followed by
 * four retries. Each retry waits with ping and deletes again if the file still exists.
 */
#include <string>

#include <gtest/gtest.h>

#include "uninstall/src/self_delete.h"

namespace {

TEST(SelfDeleteCommandTest, DeletesTheQuotedExecutableAndRetriesWhileItIsThere) {
  const std::wstring quoted = L"\"C:\\Program Files (x86)\\App\\uninstall.exe\"";
  const std::wstring retry = L" & if exist " + quoted + L" ping -n 2 127.0.0.1 >nul & del " + quoted;

  EXPECT_EQ(SelfDeleteCommand(L"C:\\Windows\\system32\\cmd.exe", L"C:\\Program Files (x86)\\App\\uninstall.exe"),
            L"C:\\Windows\\system32\\cmd.exe /c del " + quoted + retry + retry + retry + retry);
}

// Both lengths exceed MAX_PATH, so the two ends survive only if nothing truncates the command.
TEST(SelfDeleteCommandTest, KeepsAPathLongerThanAnyFixedBuffer) {
  const std::wstring comSpec(700, L'c');
  const std::wstring executable = L"C:\\" + std::wstring(2000, L'd') + L"\\uninstall.exe";

  const std::wstring command = SelfDeleteCommand(comSpec, executable);

  EXPECT_EQ(command.substr(0, comSpec.size()), comSpec);
  EXPECT_EQ(command.substr(command.size() - executable.size() - 1), executable + L"\"");
}

}  // namespace
