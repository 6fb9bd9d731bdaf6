/*
 * Parses absolute Windows paths into a root and a list of parts, then compares and combines them
 * with the parts as units. ReadWindowsPath is the single entry point for text: it splits on either
 * slash, recognises a UNC, drive or current-drive root, and normalises each part. IsAtOrInside and
 * IsStrictlyInside compare parsed paths, ignoring case. ResolveInside and FoldersBetween parse
 * their string arguments and drop anything that does not land strictly below the base.
 */
#include "uninstall/src/windows_path.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// The four-iterator std::equal makes strings of different lengths unequal; each character is
// lowered with towlower, so the result follows the current C locale.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<std::wint_t>(x)) == std::towlower(static_cast<std::wint_t>(y));
  });
}

// Every separator ends a part, so "a\\\\b" gives {"a", "", "b"}, a leading separator gives a
// leading empty part, and an empty text gives one empty part; ReadWindowsPath drops the empty
// ones.
std::vector<std::wstring> SplitParts(const std::wstring& text) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t ch : text) {
    if (IsSeparator(ch)) {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += ch;
    }
  }
  parts.push_back(std::move(part));
  return parts;
}

}  // namespace

// For example, {"C:", {"a", "b"}} gives "C:\\a\\b" and {"C:", {}} gives "C:\\"; an empty root
// gives "\\a".
std::wstring WindowsPath::Text() const {
  std::wstring text = root;
  for (const auto& part : parts) text += L"\\" + part;
  if (parts.empty()) text += L"\\";
  return text;
}

std::optional<WindowsPath> ReadWindowsPath(const std::wstring& path) {
  WindowsPath result;
  std::wstring rest;
  // For example, "\\\\srv\\sh\\x" splits its tail into {"srv", "sh", "x"}, giving the root
  // "\\\\srv\\sh" and the rest "\\x".
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // "\\server\share\...": the share is part of the root, as a drive letter is.
    std::vector<std::wstring> unc = SplitParts(path.substr(2));
    if (unc.size() < 2 || unc[0].empty() || unc[1].empty() || unc[0] == L"?" || unc[0] == L".") {
      return std::nullopt;
    }
    result.root = L"\\\\" + unc[0] + L"\\" + unc[1];
    for (std::size_t i = 2; i < unc.size(); ++i) rest += L"\\" + unc[i];
  } else if (path.size() >= 3 && std::iswalpha(static_cast<std::wint_t>(path[0])) && path[1] == L':' &&
             IsSeparator(path[2])) {
    // For example, "C:\\a" gives the root "C:" and the rest "\\a"; the root's colon escapes the
    // ':' check below because only the rest is split.
    result.root = path.substr(0, 2);
    rest = path.substr(2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    rest = path;
  } else {
    return std::nullopt;
  }

  for (std::wstring part : SplitParts(rest)) {
    if (part.find_first_of(L":*?\"<>|") != std::wstring::npos) return std::nullopt;
    // This runs before trimming, so "..." is not a step up: it trims to empty and is dropped. A
    // ".." at the root is discarded, so "C:\\..\\a" reads as "C:\\a".
    if (part == L"..") {
      if (!result.parts.empty()) result.parts.pop_back();
      continue;
    }
    // The system drops them, so "a. " and "a" name the same entry, and " " or "." none.
    while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    if (!part.empty()) result.parts.push_back(std::move(part));
  }
  return result;
}

bool IsAtOrInside(const WindowsPath& path, const WindowsPath& folder) {
  // The root must match and the path must be at least as deep; then every part of the folder must
  // match the path's part at the same depth.
  if (!SameIgnoringCase(path.root, folder.root) || path.parts.size() < folder.parts.size()) return false;
  for (std::size_t i = 0; i < folder.parts.size(); ++i) {
    if (!SameIgnoringCase(path.parts[i], folder.parts[i])) return false;
  }
  return true;
}

bool IsStrictlyInside(const WindowsPath& path, const WindowsPath& folder) {
  return path.parts.size() > folder.parts.size() && IsAtOrInside(path, folder);
}

std::optional<std::wstring> ResolveInside(const std::wstring& base, const std::wstring& relative) {
  const auto folder = ReadWindowsPath(base);
  // A "..\\x" against "C:\\app" lands on "C:\\x", which is not strictly inside; an absolute link
  // such as "C:\\x" yields the part "C:", which the ':' check rejects.
  const auto path = ReadWindowsPath(base + L"\\" + relative);
  if (!folder || !path || !IsStrictlyInside(*path, *folder)) return std::nullopt;
  return path->Text();
}

std::vector<std::wstring> FoldersBetween(const std::wstring& base, const std::wstring& path) {
  const auto folder = ReadWindowsPath(base);
  const auto inside = ReadWindowsPath(path);
  std::vector<std::wstring> between;
  if (!folder || !inside || !IsStrictlyInside(*inside, *folder)) return between;
  // Starts from the path's own root and first parts up to the base's depth, so the results keep
  // the path's spelling rather than the base's.
  WindowsPath step{inside->root, {inside->parts.begin(), inside->parts.begin() + folder->parts.size()}};
  // Stops before the last part, so the path itself is not included: a base of "C:\\app" and a path
  // of "C:\\app\\a\\b\\f" give "C:\\app\\a" and then "C:\\app\\a\\b".
  for (size_t part = folder->parts.size(); part + 1 < inside->parts.size(); ++part) {
    step.parts.push_back(inside->parts[part]);
    between.push_back(step.Text());
  }
  return between;
}
