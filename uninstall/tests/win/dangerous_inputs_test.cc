// Hostile placements and setup descriptions: whatever the uninstaller is given,
// everything outside its install folder survives byte for byte.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uninstall/src/common/ansi_text.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/install_folder_guard.h"
#include "uninstall/src/module_path.h"
#include "uninstall/src/silent_uninstall.h"
#include "uninstall/tests/win/test_folders.h"

namespace {

using Snapshot = std::map<std::wstring, std::string>;

const std::wstring kPid = std::to_wstring(GetCurrentProcessId());
const std::wstring kSentinelKey = L"VantleKitTest-Sentinel-" + kPid;
const std::wstring kSentinelValue = L"VantleKitTest-Value-" + kPid;
const std::wstring kSentinelName = L"VantleKitTest-" + kPid + L".txt";

// The folder holding `folder` (which ends with a backslash).
std::wstring Above(const std::wstring& folder) {
  const std::wstring trimmed = folder.substr(0, folder.size() - 1);
  return trimmed.substr(0, trimmed.find_last_of(L'\\'));
}

std::wstring Env(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? value : L"";
}

// Every file's bytes and every folder below `root`, keyed by path; links are listed,
// never entered.
void AddTree(const std::wstring& root, Snapshot& snapshot) {
  namespace fs = std::filesystem;
  std::error_code error;
  snapshot[root] = fs::exists(root, error) ? "<root>" : "<missing>";
  for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error)) {
    const std::wstring path = it->path().wstring();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      it.disable_recursion_pending();
      snapshot[path] = "<link>";
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      snapshot[path] = "<folder>";
    } else {
      snapshot[path] = ReadBinaryFile(path);
    }
  }
}

void AddFile(const std::wstring& path, Snapshot& snapshot) {
  snapshot[path] = PathExists(path) ? ReadBinaryFile(path) : "<missing>";
}

void AddRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, Snapshot& snapshot) {
  std::string data(256, '\0');
  DWORD bytes = static_cast<DWORD>(data.size());
  const LONG status = RegGetValueW(root, key.empty() ? nullptr : key.c_str(), name.c_str(), RRF_RT_ANY, nullptr,
                                   data.data(), &bytes);
  data.resize(status == ERROR_SUCCESS ? bytes : 0);
  snapshot[L"HKCU\\" + key + L"@" + name] = status == ERROR_SUCCESS ? data : "<missing>";
}

struct DangerCase {
  const char* name;
  std::wstring installDir;  // where uninstall.exe and setup.xml are placed
  std::string uninstall;    // the description's "uninstall" section
  DWORD exitCode;
  // Runs the worker in this process on `installDir` instead of the program.
  bool inProcess = false;
  // Inside the base folder and named by the description: may go.
  std::wstring mayGo;
};

class DangerousInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty()) << "UNINSTALL_FIXTURE_ROOT is not set";
    ASSERT_FALSE(drive_.empty() || share_.empty() || programsLink_.empty()) << "the test's drives are not set";
    ASSERT_TRUE(PathExists(drive_ + L"\\keep.txt")) << "set-up step missing";
    ASSERT_TRUE(PathExists(programs_ + programsLink_)) << "set-up step missing";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // What an empty subkey would reach: a top-level key and a value of the root itself.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kSentinelKey + L"\\Inner").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"keep"), 10);
    RegCloseKey(key);
    RegSetKeyValueW(HKEY_CURRENT_USER, nullptr, kSentinelValue.c_str(), REG_SZ, L"keep", 10);
    // What links out of the start menu and the desktop would reach.
    WriteTextFile(programs_ + L"..\\..\\" + kSentinelName, "start menu's neighbour");
    WriteTextFile(desktop_ + L"..\\" + kSentinelName, "desktop's neighbour");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSentinelKey.c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, nullptr, kSentinelValue.c_str());
    DeleteFileW((programs_ + L"..\\..\\" + kSentinelName).c_str());
    DeleteFileW((desktop_ + L"..\\" + kSentinelName).c_str());
    CoUninitialize();
  }

  // Everything a hostile input could reach that the tests may watch: the test's drive
  // and share roots, the start menu with its ancestors' neighbour, the all-users
  // folders around the desktop, the target of a folder link, the registry sentinels.
  Snapshot Outside() const {
    Snapshot snapshot;
    AddTree(drive_ + L"\\", snapshot);
    AddTree(root_ + L"\\danger\\share", snapshot);
    AddTree(root_ + L"\\danger\\outside", snapshot);
    AddTree(Above(programs_), snapshot);
    AddFile(programs_ + L"..\\..\\" + kSentinelName, snapshot);
    AddTree(Above(desktop_), snapshot);
    AddRegistryValue(HKEY_CURRENT_USER, kSentinelKey + L"\\Inner", L"v", snapshot);
    AddRegistryValue(HKEY_CURRENT_USER, L"", kSentinelValue, snapshot);
    return snapshot;
  }

  // An installation of the program, its description and a file of its own.
  static void Place(const DangerCase& c) {
    WriteTextFile(c.installDir + L"own.txt");
    WriteTextFile(c.installDir + L"setup.xml", "<setup><uninstall>" + c.uninstall + "</uninstall></setup>");
    EXPECT_TRUE(CopyFileW((GetModuleDir() + L"uninstall.exe").c_str(), (c.installDir + L"uninstall.exe").c_str(),
                          FALSE))
        << c.name;
  }

  // Runs the placed program silently.
  DWORD RunProgram(const DangerCase& c) {
    TestProcess uninstaller(c.installDir + L"uninstall.exe", L"/S");
    EXPECT_TRUE(uninstaller.EndsWithin(120000)) << c.name;
    DWORD exitCode = 1000;
    GetExitCodeProcess(uninstaller.Handle(), &exitCode);
    return exitCode;
  }

  // The worker in this process, from a current folder on the test's drive, so that a
  // path read as "the current drive's root" stays on it.
  DWORD RunWorker(const DangerCase& c) {
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    EXPECT_TRUE(SetCurrentDirectoryW((drive_ + L"\\sub").c_str()));
    TestFolder logFolder(L"uninstall-danger-log");
    InitInstallLog(WideToAnsi(logFolder.Path() + L"install.log"));
    SilentUninstallSite site;
    site.installDir = c.installDir;
    site.deleteSelf = [] {};
    RunSilentUninstall(site);
    SetCurrentDirectoryW(previous);
    EXPECT_THAT(ReadBinaryFile(logFolder.Path() + L"install.log"), ::testing::HasSubstr("refused")) << c.name;
    return 0;
  }

  const std::wstring root_ = Env(L"UNINSTALL_FIXTURE_ROOT");
  const std::wstring drive_ = Env(L"UNINSTALL_TEST_DRIVE");            // "U:"
  const std::wstring share_ = Env(L"UNINSTALL_TEST_SHARE");            // "\\server\share"
  const std::wstring programsLink_ = Env(L"UNINSTALL_PROGRAMS_LINK");  // a folder link in the start menu
  const std::wstring programs_ = ShellFolder(CSIDL_COMMON_PROGRAMS);
  const std::wstring desktop_ = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
};

TEST_F(DangerousInputsTest, NothingOutsideTheInstallFolderIsTouched) {
  const std::wstring install = root_ + L"\\danger\\install-";
  auto links = [](const std::wstring& link) {
    const std::string text = Utf8(link);
    return "<desktopicon><icon link=\"" + text + "\"/></desktopicon><startmenu><entry link=\"" + text +
           "\"/></startmenu>";
  };
  const DangerCase cases[] = {
      {"empty folder", L"", "", 0, true, L""},
      {"drive root", drive_ + L"\\", "", kExitRefusedFolder, false, L""},
      {"share root", share_ + L"\\", "", kExitRefusedFolder, false, L""},
      {"link .", install + L"1\\", links(L"."), 0, false, L""},
      {"link \\", install + L"2\\", links(L"\\"), 0, false, L""},
      {"link space", install + L"3\\", links(L" "), 0, false, L""},
      {"link ..", install + L"4\\", links(L".."), 0, false, L""},
      {"link ..\\..\\x", install + L"5\\", links(L"..\\..\\" + kSentinelName), 0, false, L""},
      {"desktop link ..\\x", install + L"6\\", links(L"..\\" + kSentinelName), 0, false, L""},
      {"top-level folder link", install + L"7\\", links(programsLink_), 0, false, programs_ + programsLink_},
      {"empty subkey", install + L"8\\",
       "<reg><item key=\"HKEY_CURRENT_USER\" subkey=\"\" subkeyname=\"" + Utf8(kSentinelKey) +
           "\"/><item key=\"HKEY_CURRENT_USER\" subkey=\"\" name=\"" + Utf8(kSentinelValue) + "\"/></reg>",
       0, false, L""},
  };
  for (const DangerCase& c : cases) {
    if (!c.inProcess) Place(c);
    Snapshot before = Outside();
    before.erase(c.mayGo);

    const DWORD exitCode = c.inProcess ? RunWorker(c) : RunProgram(c);

    EXPECT_EQ(exitCode, c.exitCode) << c.name;
    Snapshot after = Outside();
    after.erase(c.mayGo);
    EXPECT_THAT(after, ::testing::ContainerEq(before)) << c.name;
    if (c.exitCode == 0 && !c.inProcess) {
      EXPECT_FALSE(PathExists(c.installDir + L"own.txt")) << c.name << ": the installation itself stays";
    }
  }
}

}  // namespace
