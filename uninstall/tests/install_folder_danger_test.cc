// Where paths of the uninstaller really lead, and which folders it must never empty.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uninstall/src/install_folder_danger.h"
#include "uninstall/src/windows_path.h"

namespace {

// Separators become backslashes and repeats collapse. '.' vanishes, and '..' climbs but stops at
// the drive or share root. Trailing dots and spaces are stripped from each component, and a
// component left empty is dropped.
TEST(WindowsPathTest, ReadsPathsAsTheSystemDoes) {
  const struct {
    const wchar_t* path;
    const wchar_t* read;  // null: refused
  } cases[] = {
      {L"C:\\App\\bin\\", L"C:\\App\\bin"},
      {L"c:/App//bin/./x", L"c:\\App\\bin\\x"},
      {L"C:\\App\\..\\..\\..\\Windows", L"C:\\Windows"},
      {L"C:\\App\\x. . \\ \\...\\y", L"C:\\App\\x\\y"},
      {L"C:\\", L"C:\\"},
      {L"\\\\server\\share\\dir\\", L"\\\\server\\share\\dir"},
      {L"\\\\server\\share\\..", L"\\\\server\\share\\"},
      {L"\\", L"\\"},
      {L"", nullptr},
      {L"App\\bin", nullptr},
      {L"C:App", nullptr},
      {L"\\\\server", nullptr},
      {L"\\\\?\\C:\\App", nullptr},
      {L"\\\\.\\PhysicalDrive0", nullptr},
      {L"C:\\App\\D:\\x", nullptr},
      {L"C:\\App\\*", nullptr},
  };
  // Relative, drive-relative, server-only, device, embedded-drive and wildcard inputs must give no
  // value. For an accepted input, ASSERT stops the case before an empty optional is dereferenced.
  for (const auto& c : cases) {
    const auto read = ReadWindowsPath(c.path);
    if (c.read == nullptr) {
      EXPECT_FALSE(read.has_value()) << c.path;
    } else {
      ASSERT_TRUE(read.has_value()) << c.path;
      EXPECT_EQ(read->Text(), c.read) << c.path;
    }
  }
}

// The link is joined to the base and accepted only as a proper descendant, so the base itself, its
// ancestors, siblings and absolute links are refused. Leading backslashes count as relative. A
// '..' that leaves and re-enters under a differently cased name is accepted and keeps the case as
// written.
TEST(WindowsPathTest, ResolvesALinkOnlyStrictlyInsideItsBase) {
  const std::wstring base = L"C:\\ProgramData\\Start Menu\\Programs\\";
  const struct {
    const wchar_t* link;
    const wchar_t* resolved;  // null: refused
  } cases[] = {
      {L"Vantle\\A.lnk", L"C:\\ProgramData\\Start Menu\\Programs\\Vantle\\A.lnk"},
      {L"Vantle\\..\\B.lnk", L"C:\\ProgramData\\Start Menu\\Programs\\B.lnk"},
      {L"\\A.lnk", L"C:\\ProgramData\\Start Menu\\Programs\\A.lnk"},
      {L"PROGRAMS", L"C:\\ProgramData\\Start Menu\\Programs\\PROGRAMS"},
      {L"", nullptr},
      {L".", nullptr},
      {L"\\", nullptr},
      {L" ", nullptr},
      {L"..", nullptr},
      {L"..\\Programs", nullptr},
      {L"..\\..\\x", nullptr},
      {L"Vantle\\..\\..", nullptr},
      {L"C:\\Windows\\x", nullptr},
      {L"..\\programs\\x", L"C:\\ProgramData\\Start Menu\\programs\\x"},
  };
  for (const auto& c : cases) {
    const auto resolved = ResolveInside(base, c.link);
    if (c.resolved == nullptr) {
      EXPECT_FALSE(resolved.has_value()) << c.link;
    } else {
      // value_or turns an unexpected refusal into a readable mismatch rather than an exception.
      EXPECT_EQ(resolved.value_or(L"(refused)"), c.resolved) << c.link;
    }
  }
}

// The folder is read as ReadWindowsPath does, giving kUnreadable when that fails and kRoot for any
// drive, share or bare root, even one in the kept list. It gives kProtected when the folder equals
// a kept folder or is an ancestor of one, ignoring case and trailing separators. A descendant of a
// kept folder, such as one under Program Files, stays kNone.
TEST(InstallFolderDangerTest, RefusesRootsSystemFoldersAndTheirAncestors) {
  const std::vector<std::wstring> kept = {L"C:\\Users\\me", L"C:\\Users\\me\\Desktop", L"C:\\Windows",
                                          L"C:\\Program Files", L"D:\\Data\\Downloads\\", L"", L"C:\\"};
  const struct {
    const wchar_t* folder;
    FolderDanger danger;
  } cases[] = {
      {L"C:\\Program Files\\Vantle\\", FolderDanger::kNone},
      {L"C:\\Users\\me\\AppData\\Local\\Vantle\\", FolderDanger::kNone},
      {L"E:\\Vantle\\", FolderDanger::kNone},
      {L"", FolderDanger::kUnreadable},
      {L"uninstall\\", FolderDanger::kUnreadable},
      {L"\\", FolderDanger::kRoot},
      {L"C:\\", FolderDanger::kRoot},
      {L"E:\\Vantle\\..\\", FolderDanger::kRoot},
      {L"\\\\server\\share\\", FolderDanger::kRoot},
      {L"C:\\Users\\me\\Desktop\\", FolderDanger::kProtected},
      {L"c:\\users\\ME\\desktop", FolderDanger::kProtected},
      {L"C:\\Users\\me\\Desktop\\\\\\", FolderDanger::kProtected},
      {L"C:\\Users\\me\\Desktop\\..\\Desktop\\", FolderDanger::kProtected},
      {L"C:\\Users\\me\\Desktop\\Vantle\\..\\", FolderDanger::kProtected},
      {L"C:\\Users\\me\\", FolderDanger::kProtected},
      {L"C:\\Users\\", FolderDanger::kProtected},
      {L"C:\\Windows\\", FolderDanger::kProtected},
      {L"C:\\Program Files\\", FolderDanger::kProtected},
      {L"D:\\Data\\Downloads\\", FolderDanger::kProtected},
      {L"D:\\Data\\", FolderDanger::kProtected},
  };
  // The folder is streamed on failure so each failing case can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(FindInstallFolderDanger(c.folder, kept), c.danger) << c.folder;
  }
}

}  // namespace
