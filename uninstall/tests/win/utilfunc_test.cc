// UtilFunc, the running check and the install log, in this process under Wine.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uninstall/src/app_running_prompt.h"
#include "uninstall/src/common/ansi_text.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/common/utilfunc.h"
#include "uninstall/tests/win/test_folders.h"
#include "uninstall/toolkit/resource_tables.h"

namespace {

// One log for the whole suite; the process id in the name keeps concurrent runs apart.
std::wstring LogPath() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"uninstall-utilfunc-" + std::to_wstring(GetCurrentProcessId()) + L".log";
}

class UtilFuncTest : public ::testing::Test {
 protected:
  // The log is opened once, before any test, with its path converted to ANSI.
  static void SetUpTestSuite() { InitInstallLog(WideToAnsi(LogPath())); }
  static void TearDownTestSuite() { DeleteFileW(LogPath().c_str()); }

  // True when the install log holds `message`.
  static bool Logged(const LogText& message) {
    // Matches the message's bytes anywhere in the log, including lines written by earlier tests.
    return ReadBinaryFile(LogPath()).find(message.bytes()) != std::string::npos;
  }

  // The pending deletions at restart hold the NT form of `path`.
  // The list grows with every run in a prefix that never restarts, so it is read whole.
  static bool ScheduledForRestart(const std::wstring& path) {
    const wchar_t* key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    const wchar_t* value = L"PendingFileRenameOperations";
    DWORD bytes = 0;
    // This sizing call passes no buffer; a missing value means nothing is scheduled.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
      return false;
    }
    std::vector<wchar_t> names(bytes / sizeof(wchar_t) + 2, L'\0');  // room for the closing NULs
    // The byte size of the whole buffer, telling the second call how much room there is.
    bytes = static_cast<DWORD>(names.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, names.data(), &bytes) !=
        ERROR_SUCCESS) {
      return false;
    }
    // Pairs of source and target, each ended by a NUL; a deletion's target is empty, so
    // an empty string does not end the list.
    const wchar_t* const end = names.data() + bytes / sizeof(wchar_t);
    for (const wchar_t* source = names.data(); source < end && *source != L'\0';) {
      if (_wcsicmp(source, (L"\\??\\" + path).c_str()) == 0) return true;
      const wchar_t* const target = source + wcslen(source) + 1;
      // Guards against a list that ends after a source with no target.
      if (target >= end) break;
      source = target + wcslen(target) + 1;
    }
    return false;
  }

  // gtest builds a new fixture, and so a new folder, for each test.
  TestFolder folder_{L"uninstall-utilfunc"};
};

TEST_F(UtilFuncTest, DeleteFileRemovesAReadOnlyFile) {
  const std::wstring file = folder_.Path() + L"readonly.txt";
  WriteTextFile(file);
  // A plain delete of a read-only file fails, so success shows that UtilFunc::DeleteFileW gets
  // past the attribute.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_NE(UtilFunc::DeleteFileW(file), 0);
  EXPECT_FALSE(PathExists(file));
}

TEST_F(UtilFuncTest, DeleteFileMovesAFileInUseAsideAndSchedulesItForRestart) {
  const std::wstring file = folder_.Path() + L"busy.exe";
  CopyStandIn(file);
  // The stale ".tmp" must be replaced by the moved file, as the log checks below expect.
  WriteTextFile(file + L".tmp", "stale");  // an old leftover, not in use
  // The running process holds its image, so a direct delete fails and the file has to go aside.
  TestProcess running(file, L"sleep");

  EXPECT_NE(UtilFunc::DeleteFileW(file), 0);

  EXPECT_FALSE(PathExists(file));
  EXPECT_TRUE(PathExists(file + L".tmp"));
  // The moved copy, not the original name, is what gets queued for deletion at restart.
  EXPECT_TRUE(ScheduledForRestart(file + L".tmp"));
  EXPECT_TRUE(Logged(LogText(L"删除文件失败，path:").Path(file)));
  EXPECT_TRUE(Logged(LogText(L"temp file exist, delete it:").Path(file + L".tmp")));
  EXPECT_TRUE(Logged(LogText(L"重启后删除文件，path:").Path(file + L".tmp")));
}

TEST_F(UtilFuncTest, DeleteFileSchedulesAFileThatCannotGoAsideForRestart) {
  // The old ".tmp" is in use too, or the file is open without leave to be renamed.
  const std::wstring both = folder_.Path() + L"both.exe";
  CopyStandIn(both);
  CopyStandIn(both + L".tmp");
  TestProcess running(both, L"sleep");
  // With the old ".tmp" also running, it cannot be deleted, so the rename has no free target.
  TestProcess runningTmp(both + L".tmp", L"sleep");
  const std::wstring held = folder_.Path() + L"held.dat";
  WriteTextFile(held);
  // Without FILE_SHARE_DELETE the file can be neither deleted nor renamed while this handle is
  // open.
  HANDLE open = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  EXPECT_NE(UtilFunc::DeleteFileW(both), 0);
  EXPECT_NE(UtilFunc::DeleteFileW(held), 0);
  // The handle is closed only after both calls, so they see the file held.
  CloseHandle(open);

  EXPECT_TRUE(Logged(LogText(L"删除老的tmp文件失败，path:").Path(both + L".tmp")));
  EXPECT_TRUE(Logged(LogText(L"移动文件失败:").Path(held).Words(L"到").Path(held + L".tmp")));
  // Both cases fall back to scheduling the file under its own name.
  for (const auto& file : {both, held}) {
    EXPECT_TRUE(ScheduledForRestart(file)) << std::string(file.begin(), file.end());
    EXPECT_TRUE(Logged(LogText(L"重启后删除文件，path:").Path(file)));
  }
}

TEST_F(UtilFuncTest, DeleteFolderEmptiesTheTreeAndRemovesFoldersOnlyWhenAsked) {
  // The same tree is built twice: once the folders must stay, once they must all go.
  for (bool removeSelf : {false, true}) {
    const std::wstring root = folder_.Path() + (removeSelf ? L"removed" : L"kept");
    const std::vector<std::wstring> folders = {root, root + L"\\a", root + L"\\a\\b", root + L"\\empty"};
    WriteTextFile(root + L"\\top.txt");
    WriteTextFile(root + L"\\a\\one.txt");
    WriteTextFile(root + L"\\a\\b\\two.txt");
    CreateDirectoryW((root + L"\\empty").c_str(), nullptr);
    // A read-only file deep in the tree checks that the walk removes those too.
    SetFileAttributesW((root + L"\\a\\one.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(UtilFunc::DeleteFolder(root, removeSelf), 1) << removeSelf;

    for (const auto* file : {L"\\top.txt", L"\\a\\one.txt", L"\\a\\b\\two.txt"}) {
      EXPECT_FALSE(PathExists(root + file)) << removeSelf;
    }
    for (const auto& kept : folders) EXPECT_EQ(PathExists(kept), !removeSelf) << removeSelf;
  }
  // A missing folder yields 0 whether or not it is to be removed. The log check below only needs
  // some call to have logged a failed RemoveDirectory.
  EXPECT_EQ(UtilFunc::DeleteFolder(folder_.Path() + L"missing", false), 0);
  EXPECT_EQ(UtilFunc::DeleteFolder(folder_.Path() + L"missing", true), 0);
  EXPECT_TRUE(Logged(L"RemoveDirectory失败,last error:"));
}

TEST_F(UtilFuncTest, DeleteFolderRemovesReadOnlyFolders) {
  const std::wstring root = folder_.Path() + L"readonly";
  WriteTextFile(root + L"\\inner\\file.txt");
  // Both the inner folder and the root are read-only.
  ASSERT_TRUE(SetFileAttributesW((root + L"\\inner").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(UtilFunc::DeleteFolder(root, true), 1);

  EXPECT_FALSE(PathExists(root));
}

TEST_F(UtilFuncTest, DeleteFolderNeverEntersAFolderLink) {
  // Made by the test's set-up step: tree\outside and toplink are Unix symbolic links to outside\.
  const wchar_t* fixture = _wgetenv(L"UNINSTALL_LINK_FIXTURE");
  ASSERT_NE(fixture, nullptr);
  const std::wstring root = fixture;
  const std::wstring link = root + L"\\tree\\outside";
  // Makes sure the Unix links appear as reparse points, or the case would not test link handling
  // at all.
  ASSERT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "the link is not a reparse point";
  WriteTextFile(root + L"\\tree\\own.txt");

  // Given as the folder itself a link is not entered either (Wine cannot remove the
  // link itself, which is all that may go).
  const std::wstring topLink = root + L"\\toplink";
  // 0 means nothing was done through the link.
  EXPECT_EQ(UtilFunc::DeleteFolder(topLink + L"\\", false), 0);
  UtilFunc::DeleteFolder(topLink, true);
  // The tree's own file must go, while the files behind the "outside" link must stay.
  UtilFunc::DeleteFolder(root + L"\\tree", true);

  EXPECT_FALSE(PathExists(root + L"\\tree\\own.txt"));
  EXPECT_TRUE(PathExists(root + L"\\outside\\keep.txt"));
  EXPECT_TRUE(PathExists(root + L"\\outside\\nested\\keep.txt"));
}

TEST_F(UtilFuncTest, RunningCheckFindsTheProcessIgnoringCaseAndKillEndsIt) {
  const std::wstring app = folder_.Path() + L"bin\\App.exe";
  CopyStandIn(app);
  TestProcess running(app, L"sleep");
  std::wstring upper = app;
  // An upper-case copy of the path checks that the match ignores case.
  for (auto& ch : upper) ch = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(ch)));

  EXPECT_EQ(UtilFunc::IsPathFileRunning(app), 1);
  EXPECT_EQ(UtilFunc::IsPathFileRunning(upper), 1);
  EXPECT_EQ(UtilFunc::IsPathFileRunning(folder_.Path() + L"bin\\Other.exe"), 0);
  EXPECT_EQ(UtilFunc::IsPathFileRunning(L""), 0);

  KillPathProcess(upper);

  // A zero wait passes only if the process has already ended when KillPathProcess returns.
  EXPECT_TRUE(running.EndsWithin(0));
  EXPECT_EQ(UtilFunc::IsPathFileRunning(app), 0);
}

TEST_F(UtilFuncTest, RunningCheckSeesAProcessThatMayOnlyBeQueriedAndTerminated) {
  const std::wstring app = folder_.Path() + L"guarded.exe";
  CopyStandIn(app);
  TestProcess running(app, L"guarded");
  // Until the stand-in has narrowed its rights, it is not yet the case under test.
  bool narrowed = false;
  // Polls up to 100 times at 100 ms, about 10 seconds, until full access is refused.
  for (int i = 0; i < 100 && !narrowed; ++i) {
    HANDLE all = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetProcessId(running.Handle()));
    narrowed = all == nullptr;
    if (all != nullptr) CloseHandle(all);
    if (!narrowed) Sleep(100);
  }
  // If full access is never refused, the guarded case never arises, so the test is skipped rather
  // than passed.
  if (!narrowed) GTEST_SKIP() << "this system grants all access to the guarded process anyway";

  EXPECT_EQ(UtilFunc::IsPathFileRunning(app), 1);
  KillPathProcess(app);
  EXPECT_TRUE(running.EndsWithin(0));
}

TEST_F(UtilFuncTest, PromptRepeatsWhileTheUserRetriesAndTheAppRuns) {
  // The loader ignores its arguments and always returns the two ids the prompt reads. The raw
  // literal holds a backslash and n, while the expected text holds real line breaks.
  LoadStringTable([](int, const char*) -> std::optional<std::string> {
    return R"(<strings><string id="alreadyrunnotify">Running!\n\nClose it.</string>)"
           R"(<string id="msgboxtitle">Uninstall</string></strings>)";
  });
  const std::wstring app = folder_.Path() + L"bin\\32bit\\vantle.exe";
  CopyStandIn(app);

  {
    TestProcess running(app, L"sleep");
    int asked = 0;
    // A callback returning true is Retry; the result is false once the app is gone.
    EXPECT_FALSE(PromptWhileAppRunning(app, [&](const std::wstring& text, const std::wstring& caption) {
      EXPECT_EQ(text, L"Running!\n\nClose it.");
      EXPECT_EQ(caption, L"Uninstall");
      // Killing on the third answer makes the prompt ask exactly three times.
      if (++asked == 3) KillPathProcess(app);  // the user closed it, then chose Retry
      return true;
    }));
    EXPECT_EQ(asked, 3);
  }
  {
    TestProcess running(app, L"sleep");
    int asked = 0;
    // Cancel while the app runs ends after one question with true.
    EXPECT_TRUE(PromptWhileAppRunning(app, [&](const std::wstring&, const std::wstring&) {
      ++asked;
      return false;  // Cancel
    }));
    EXPECT_EQ(asked, 1);
  }
  // With no process running, the callback must not be called and the result is false.
  EXPECT_FALSE(PromptWhileAppRunning(app, [](const std::wstring&, const std::wstring&) {
    ADD_FAILURE() << "asked although the application does not run";
    return false;
  }));
}

}  // namespace
