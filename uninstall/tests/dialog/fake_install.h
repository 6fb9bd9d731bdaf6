// A fake installation in a temporary folder of its own: app.dll, sub/data.bin and
// profiles/user.dat, removed with the object.
#pragma once

#include <filesystem>
#include <string>

class FakeInstall {
 public:
  FakeInstall();
  ~FakeInstall();
  FakeInstall(const FakeInstall&) = delete;
  FakeInstall& operator=(const FakeInstall&) = delete;

  // The folder with a trailing backslash, as the worker takes it.
  [[nodiscard]] std::wstring Dir() const { return root_.wstring() + L"\\"; }
  [[nodiscard]] bool Has(const char* file) const { return std::filesystem::exists(root_ / file); }

 private:
  std::filesystem::path root_;
};
