// uninstall.exe /S on a fake installation, the silent path's time bound, and one
// interactive run driven through the dialog's window.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uninstall/src/common/ansi_text.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/module_path.h"
#include "uninstall/src/setup_description.h"
#include "uninstall/src/setup_strategy_process.h"
#include "uninstall/src/setup_variables.h"
#include "uninstall/src/silent_uninstall.h"
#include "uninstall/tests/win/test_folders.h"

namespace {

using ::testing::ContainerEq;
using ::testing::HasSubstr;

// The process id in the key and link names keeps separate test processes from sharing registry or
// shortcut state.
const std::wstring kTestKey = L"Software\\VantleKitTest\\E2E-" + std::to_wstring(GetCurrentProcessId());
const std::wstring kLinkName = L"VantleKitTest-" + std::to_wstring(GetCurrentProcessId());

std::wstring FixtureRoot() {
  const wchar_t* root = _wgetenv(L"UNINSTALL_FIXTURE_ROOT");
  // Empty when the variable is unset, which SetUp turns into a failure. Otherwise the result ends
  // with a backslash, so names append directly.
  return root != nullptr ? std::wstring(root) + L"\\e2e\\" : std::wstring();
}

// The log's fixed encoding of the program's own words, spelled out so that the test does
// not share the program's conversion.
const std::string kGbkStartStrategies = "\xbf\xaa\xca\xbc\xd4\xcb\xd0\xd0\xd0\xb6\xd4\xd8\xb2\xdf\xc2\xd4";  // 开始运行卸载策略
const std::string kGbkStartDeleting = "\xbf\xaa\xca\xbc\xc9\xbe\xb3\xfd\xce\xc4\xbc\xfe";  // 开始删除文件
const std::string kGbkDeleteAtRestart =
    "\xd6\xd8\xc6\xf4\xba\xf3\xc9\xbe\xb3\xfd\xce\xc4\xbc\xfe\xa3\xac" "path:";  // 重启后删除文件，path:
const std::string kGbkFinished = "\xd0\xb6\xd4\xd8\xcd\xea\xb3\xc9";  // 卸载完成

// True when `log` has, in this order, info lines carrying these messages (bytes as written).
bool HasInfoLinesInOrder(const std::string& log, const std::vector<std::string>& messages) {
  // Must match the whole text before the message: the date, the time with milliseconds, INFO
  // followed by two spaces, and the [trivial] tag.
  static const std::regex kInfoPrefix(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} INFO  \[trivial\] )");
  std::istringstream lines(log);
  std::string line;
  std::size_t next = 0;
  // The lines are scanned once. Each message must turn up after the one before it, and unrelated
  // lines in between are skipped.
  while (next < messages.size() && std::getline(lines, line)) {
    // Drops the CR of a CRLF line end, so the suffix check sees the message's last byte.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string& message = messages[next];
    // The message must end the line, and everything before it must be exactly the info prefix, so
    // a line of another level with the same text does not count.
    if (line.size() < message.size() || line.compare(line.size() - message.size(), message.size(), message) != 0) {
      continue;
    }
    const std::string prefix = line.substr(0, line.size() - message.size());
    if (std::regex_match(prefix, kInfoPrefix)) ++next;
  }
  // An empty list of messages gives true.
  return next == messages.size();
}

bool RegistryValueExists(const std::wstring& name) {
  // With null data and size pointers, the call only reports whether the value exists.
  return RegGetValueW(HKEY_CURRENT_USER, kTestKey.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS;
}

bool RegistryKeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  // Opening the key for reading is enough to prove it exists, and the handle is closed at once.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// Paths below `folder` relative to it, files and folder links only; links are not entered.
std::set<std::wstring> RemainingEntries(const std::wstring& folder) {
  std::set<std::wstring> entries;
  const std::filesystem::path root(folder);
  std::error_code error;
  // Errors end the walk through error_code instead of throwing, so a missing folder gives an empty
  // set.
  for (std::filesystem::recursive_directory_iterator it(root, error), end; it != end; it.increment(error)) {
    const DWORD attributes = GetFileAttributesW(it->path().wstring().c_str());
    // A reparse point is listed but not entered, so files behind a folder link never show up.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      it.disable_recursion_pending();
      entries.insert(it->path().lexically_relative(root).wstring());
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      entries.insert(it->path().lexically_relative(root).wstring());
    }
  }
  return entries;
}

class SilentUninstallEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FixtureRoot().empty()) << "UNINSTALL_FIXTURE_ROOT is not set";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Clears anything left under this key by an earlier run with the same process id.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str());
    // Removes the test's shortcuts even when the uninstall left them in place.
    DeleteFileW((ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + kLinkName + L".lnk").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(ShellFolder(CSIDL_COMMON_PROGRAMS) + kLinkName, ignored);
    CoUninitialize();
  }

  // The installation's own files; its folder "linked" (a Unix symbolic link to the
  // folder "outside" beside it) comes from the test's set-up step.
  void MakeInstallation() {
    WriteTextFile(install_ + L"a.txt");
    WriteTextFile(install_ + L"sub\\b.txt");
    WriteTextFile(install_ + L"sub\\deeper\\c.txt");
    WriteTextFile(install_ + L"profiles\\user.dat");
    WriteTextFile(install_ + L"readonly.txt");
    // A read-only file checks that the uninstall also removes files whose attribute blocks a plain
    // delete.
    SetFileAttributesW((install_ + L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    CopyStandIn(install_ + L"bin\\32bit\\vantle.exe");
    CopyStandIn(install_ + L"tools\\recorder.exe");
    CopyStandIn(install_ + L"locked\\holder.exe");
    // Each run uses a copy of the built uninstaller placed inside the installation folder.
    ASSERT_TRUE(CopyFileW((GetModuleDir() + L"uninstall.exe").c_str(), (install_ + L"uninstall.exe").c_str(), FALSE));
    // The program expands $INSTDIR itself; the test pastes in only the key and link names. The
    // Nested item names a subkey to delete, and the run entry points the recorder at recorded.txt
    // beside the installation.
    WriteTextFile(install_ + L"setup.xml", Utf8(LR"(<?xml version="1.0" encoding="UTF-8"?>
<setup>
  <install/>
  <uninstall>
    <reg>
      <item key="HKEY_CURRENT_USER" subkey=")" + kTestKey + LR"(" name="InstallDir" type="REG_SZ" value="$INSTDIR"/>
      <item key="HKEY_CURRENT_USER" subkey=")" + kTestKey + LR"(" name="Count" type="REG_DWORD" value="3"/>
      <item key="HKEY_CURRENT_USER" subkey=")" + kTestKey + LR"(" subkeyname="Nested"/>
    </reg>
    <desktopicon><icon file="$INSTDIR\bin\32bit\vantle.exe" link=")" + kLinkName + LR"(.lnk"/></desktopicon>
    <startmenu>
      <entry file="$INSTDIR\bin\32bit\vantle.exe" link=")" + kLinkName + LR"(\Zenkin主播.lnk" cmd="/start"/>
      <entry link=")" + kLinkName + LR"("/>
    </startmenu>
    <process>
      <run path="$INSTDIR\tools\recorder.exe" param="record '$INSTDIR\..\recorded.txt' 'two words'" wait="120000"/>
    </process>
  </uninstall>
</setup>
)"));
  }

  // What the installer did: the registry entries and the shortcuts, made through the
  // strategies' Install.
  void InstallThroughTheStrategies() {
    HKEY nested = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kTestKey + L"\\Nested\\Deeper").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &nested, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(nested);
    // The variable holds the folder without its trailing backslash, so "$INSTDIR\bin" expands with
    // a single separator.
    SetupVariables()[L"$INSTDIR"] = install_.substr(0, install_.size() - 1);
    SetupStrategyList strategies;
    ASSERT_TRUE(LoadSetupDescription(install_ + L"setup.xml", GetSetupSystem(), strategies));
    for (const auto& strategy : strategies) {
      // Process entries are skipped here, so the recorder runs only during the uninstall.
      if (dynamic_cast<CSetupStrategyForProcess*>(strategy.get()) == nullptr) strategy->Install();
    }
    // Confirms that the install side worked, so a later absence is the uninstall's doing.
    ASSERT_TRUE(RegistryValueExists(L"InstallDir"));
    ASSERT_TRUE(RegistryValueExists(L"Count"));
    ASSERT_TRUE(PathExists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + kLinkName + L".lnk"));
    ASSERT_TRUE(PathExists(ShellFolder(CSIDL_COMMON_PROGRAMS) + kLinkName + L"\\Zenkin主播.lnk"));
  }

  const std::wstring root_ = FixtureRoot();
  const std::wstring install_ = root_ + L"install\\";
};

TEST_F(SilentUninstallEndToEndTest, RemovesTheInstallationAndThenItself) {
  ASSERT_TRUE(PathExists(root_ + L"outside\\keep.txt")) << "set-up step missing";
  MakeInstallation();
  InstallThroughTheStrategies();
  // Otherwise a recording left by an earlier run could pass the check below.
  DeleteFileW((root_ + L"recorded.txt").c_str());
  const std::wstring logPath = AnsiToWide(DefaultInstallLogPath());
  // The default log is appended to, so only the bytes written from this offset on are examined.
  const std::size_t logStart = ReadBinaryFile(logPath).size();

  // Both executables run from inside the installation. The application must be ended, while the
  // holder's locked image has to be moved aside to a .tmp name.
  TestProcess app(install_ + L"bin\\32bit\\vantle.exe", L"sleep");
  TestProcess holder(install_ + L"locked\\holder.exe", L"sleep");
  TestProcess uninstaller(install_ + L"uninstall.exe", L"/S");
  // Allows the whole silent run up to five minutes.
  ASSERT_TRUE(uninstaller.EndsWithin(300000));
  DWORD exitCode = 1;
  GetExitCodeProcess(uninstaller.Handle(), &exitCode);
  EXPECT_EQ(exitCode, 0u);

  // EndsWithin(0) checks that the process has already ended, without waiting.
  EXPECT_TRUE(app.EndsWithin(0)) << "the running application was not terminated";

  EXPECT_FALSE(RegistryValueExists(L"InstallDir"));
  EXPECT_FALSE(RegistryValueExists(L"Count"));
  EXPECT_FALSE(RegistryKeyExists(kTestKey + L"\\Nested"));
  // The values and the Nested subkey go, but the key itself stays.
  EXPECT_TRUE(RegistryKeyExists(kTestKey));
  EXPECT_FALSE(PathExists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + kLinkName + L".lnk"));
  EXPECT_FALSE(PathExists(ShellFolder(CSIDL_COMMON_PROGRAMS) + kLinkName));

  const std::wstring instDir = install_.substr(0, install_.size() - 1);
  const std::string recorded = ReadBinaryFile(root_ + L"recorded.txt");
  // The recording holds UTF-16 text with no terminator. The path comes out quoted, and the single
  // quotes in param have become double quotes.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(recorded.data()), recorded.size() / sizeof(wchar_t)),
            L"\"" + instDir + L"\\tools\\recorder.exe\" record \"" + instDir + L"\\..\\recorded.txt\" \"two words\"");

  // Only the uninstaller waits for its self-deletion; the file in use went aside.
  const std::set<std::wstring> expected = {L"linked", L"locked\\holder.exe.tmp", L"uninstall.exe"};
  std::set<std::wstring> remaining = RemainingEntries(install_);
  remaining.insert(L"uninstall.exe");  // whether or not the deletion already ran
  EXPECT_THAT(remaining, ContainerEq(expected));
  EXPECT_TRUE(PathExists(root_ + L"outside\\keep.txt"));
  EXPECT_TRUE(PathExists(root_ + L"outside\\nested\\keep.txt"));

  // Self-deletion may finish after the process exits, so this waits up to 600 × 100 ms.
  for (int i = 0; i < 600 && PathExists(install_ + L"uninstall.exe"); ++i) Sleep(100);
  EXPECT_FALSE(PathExists(install_ + L"uninstall.exe")) << "the self-deletion did not run";

  const std::string log = ReadBinaryFile(logPath).substr(logStart);
  // The test runs under a code page other than 936; the path is plain ASCII.
  EXPECT_NE(GetACP(), 936u);
  // The restart-deletion line must end with the full path of the renamed locked file.
  EXPECT_TRUE(HasInfoLinesInOrder(log, {kGbkStartStrategies, kGbkStartDeleting,
                                        kGbkDeleteAtRestart + WideToAnsi(install_) + "locked\\holder.exe.tmp",
                                        kGbkFinished}))
      << log;
}

// Blocks the first program of the description for ever, like a program that hangs
// while the worker waits for it.
class HangingSystem final : public ISetupSystem {
 public:
  // A manual-reset event that is never signalled, so RunProcess blocks until the process ends.
  HangingSystem() : never_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~HangingSystem() override { CloseHandle(never_); }

  void DeleteRegistryTree(RegistryRoot, const std::wstring&, const std::wstring&) override {}
  void DeleteRegistryValue(RegistryRoot, const std::wstring&, const std::wstring&) override {}
  void CreateRegistryKey(RegistryRoot, const std::wstring&) override {}
  void WriteRegistryString(RegistryRoot, const std::wstring&, const std::wstring&, const std::wstring&) override {}
  void WriteRegistryNumber(RegistryRoot, const std::wstring&, const std::wstring&, std::uint32_t) override {}
  // Sets the flag before blocking, so the test can tell that the worker reached the program run.
  void RunProcess(const std::wstring&, const std::wstring&, bool, std::uint32_t) override {
    entered = true;
    WaitForSingleObject(never_, INFINITE);
  }
  std::wstring CommonDesktopFolder() override { return {}; }
  std::wstring CommonProgramsFolder() override { return {}; }
  void CreateShortcut(const std::wstring&, const std::wstring&, const std::wstring&) override {}
  // Every path reads as missing and every other operation does nothing, so this system changes
  // nothing on disk.
  PathKind GetPathKind(const std::wstring&) override { return PathKind::kMissing; }
  void RemoveFile(const std::wstring&) override {}
  bool IsFolderLink(const std::wstring&) override { return false; }
  void RemoveFolderTree(const std::wstring&) override {}
  void NoteRefused(const wchar_t*, const std::wstring&) override {}

  // Written by the blocked worker and read by the test after RunSilentUninstall returns.
  volatile bool entered = false;

 private:
  HANDLE never_;
};

// The worker blocks in RunProcess, so only the bound can end RunSilentUninstall.
TEST(SilentUninstallBoundTest, EndsAHangingWorkerAndStillDeletesItself) {
  TestFolder folder(L"uninstall-bound");
  InitInstallLog(WideToAnsi(folder.Path() + L"install.log"));
  WriteTextFile(folder.Path() + L"kept.txt");
  WriteTextFile(folder.Path() + L"setup.xml",
                R"(<setup><uninstall><process><run path="hang.exe" wait="600000"/></process></uninstall></setup>)");
  HangingSystem system;
  bool selfDeleted = false;
  SilentUninstallSite site;
  site.installDir = folder.Path();
  site.selfPath = folder.Path() + L"uninstall.exe";
  // With a 3000 ms bound, the elapsed time must be at least 2900 ms and well under a minute.
  site.workerBound = std::chrono::milliseconds(3000);
  // Records the self-deletion instead of carrying it out.
  site.deleteSelf = [&] { selfDeleted = true; };
  site.system = &system;

  const ULONGLONG start = GetTickCount64();
  RunSilentUninstall(site);
  const ULONGLONG elapsed = GetTickCount64() - start;

  EXPECT_TRUE(system.entered);
  EXPECT_TRUE(selfDeleted);
  EXPECT_GE(elapsed, 2900u);
  EXPECT_LT(elapsed, 60000u);
  EXPECT_TRUE(PathExists(folder.Path() + L"kept.txt")) << "the worker went on after the bound";
  // The start of the strategies is logged before the program run that hangs.
  EXPECT_THAT(ReadBinaryFile(folder.Path() + L"install.log"), HasSubstr(kGbkStartStrategies));
}

}  // namespace

namespace {

// Search state for MatchWindow: the process id and title go in, the window comes out.
struct ProcessWindow {
  DWORD process;
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ProcessWindow*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  // Titles longer than 63 characters are cut short and can never match.
  if (owner != search->process || !IsWindowVisible(window) || search->title != text) return TRUE;
  search->found = window;
  // FALSE stops EnumWindows at the first match.
  return FALSE;
}

// The visible top-level window of `process` titled `title`, or null.
HWND VisibleWindowOf(HANDLE process, const std::wstring& title) {
  // `found` stays null when no window matches.
  ProcessWindow search{GetProcessId(process), title};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Each message times out after 30 s, so a hung dialog cannot block the test for ever; only the
// press carries MK_LBUTTON.
void SendClick(HWND window, int x, int y) {
  const LPARAM point = MAKELPARAM(x, y);
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point, SMTO_NORMAL, 30000,
                        &ignored);
  }
}

TEST(InteractiveUninstallEndToEndTest, ConfirmedAndClosedAfterFinishingItRemovesEverythingAndItself) {
  TestFolder folder(L"uninstall-interactive");
  const std::wstring exe = folder.Path() + L"uninstall.exe";
  WriteTextFile(folder.Path() + L"app.dll");
  WriteTextFile(folder.Path() + L"sub\\data.bin");
  ASSERT_TRUE(CopyFileW((GetModuleDir() + L"uninstall.exe").c_str(), exe.c_str(), FALSE));

  TestProcess uninstaller(exe, L"");
  HWND dialog = nullptr;
  // Polls for up to 60 s and stops early if the process has already ended.
  for (int i = 0; i < 600 && dialog == nullptr && !uninstaller.EndsWithin(0); ++i) {
    // The dialog is found only by its exact title among the process's visible top-level windows.
    dialog = VisibleWindowOf(uninstaller.Handle(), L"Zenkin主播卸载");
    if (dialog == nullptr) Sleep(100);
  }
  ASSERT_NE(dialog, nullptr) << "the dialog did not show";
  SendClick(dialog, 350, 240);  // the uninstall button; handled once this returns
  // Ignored while the uninstall runs; on the finish page it ends the dialog.
  for (int i = 0; i < 600 && !uninstaller.EndsWithin(0); ++i) {
    // The close is posted, not sent, so this loop never blocks on the dialog.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    Sleep(100);
  }
  ASSERT_TRUE(uninstaller.EndsWithin(0)) << "the dialog did not end";
  DWORD exitCode = 1;
  GetExitCodeProcess(uninstaller.Handle(), &exitCode);
  EXPECT_EQ(exitCode, 0u);

  EXPECT_FALSE(PathExists(folder.Path() + L"app.dll"));
  // The subfolder itself must be gone, not only its file.
  EXPECT_FALSE(PathExists(folder.Path() + L"sub"));
  // Self-deletion may complete after the process ends, so this waits up to 30 s.
  for (int i = 0; i < 300 && PathExists(exe); ++i) Sleep(100);
  EXPECT_FALSE(PathExists(exe)) << "the self-deletion did not run";
}

}  // namespace
