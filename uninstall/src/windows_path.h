// Windows paths taken apart the way the system reads them, so that the uninstaller can
// tell where a path leads before it deletes anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct WindowsPath {
  std::wstring root;                // "C:", "\\server\share", or "" for the current drive's root
  std::vector<std::wstring> parts;  // the folders and the name below the root

  [[nodiscard]] bool IsRoot() const { return parts.empty(); }
  // The path as the system would open it: "C:\a\b", or "C:\" for a root.
  [[nodiscard]] std::wstring Text() const;
};

// An absolute path ("C:\...", "\\server\share\...", "\...") read as the system reads
// it: "/" is a separator too, empty and "." parts go, ".." takes the part before it
// (never past the root), and trailing dots and spaces of a part are dropped.
// Nothing for a relative or drive-relative path, a device path ("\\?\", "\\.\"), a
// UNC path without share, or a part holding ':' or a wildcard.
[[nodiscard]] std::optional<WindowsPath> ReadWindowsPath(const std::wstring& path);

// True when `path` is `folder` or lies below it; letter case aside.
[[nodiscard]] bool IsAtOrInside(const WindowsPath& path, const WindowsPath& folder);
// True when `path` lies below `folder`, not at it; letter case aside.
[[nodiscard]] bool IsStrictlyInside(const WindowsPath& path, const WindowsPath& folder);

// `relative` (a link of the setup description) resolved against `base`; nothing when
// the result is not strictly inside `base`, or either cannot be read.
[[nodiscard]] std::optional<std::wstring> ResolveInside(const std::wstring& base, const std::wstring& relative);
// The folders strictly between `base` and `path` (a result of ResolveInside on `base`),
// outermost first.
[[nodiscard]] std::vector<std::wstring> FoldersBetween(const std::wstring& base, const std::wstring& path);
