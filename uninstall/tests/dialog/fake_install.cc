/*
 * Builds a temporary install folder named by process id and a per-process counter, so concurrent
 * processes and successive objects do not share a folder.
 */
#include "uninstall/tests/dialog/fake_install.h"

#include <windows.h>

#include <fstream>

namespace fs = std::filesystem;

FakeInstall::FakeInstall() {
  static int counter = 0;
  root_ = fs::temp_directory_path() /
          ("uninstall-dialog-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
  fs::create_directories(root_ / "sub");
  fs::create_directories(root_ / "profiles");
  for (const char* file : {"app.dll", "sub/data.bin", "profiles/user.dat"}) std::ofstream(root_ / file) << "x";
}

FakeInstall::~FakeInstall() {
  // The non-throwing overload keeps removal failures out of the destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}
