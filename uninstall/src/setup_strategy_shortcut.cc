/*
 * Parses the shortcut items shared by the desktop and start-menu strategies, creates them on
 * install, and removes them on uninstall only after checking each link path. BaseFolder asks the
 * subclass for its system folder and adds a trailing backslash. LinkPath resolves the item's link
 * inside that base. It refuses, with a note to the system, a path that escapes the base or passes
 * through a folder link. The desktop removes files only; the start menu removes a file or a whole
 * folder tree, depending on what exists.
 */
#include "uninstall/src/setup_strategy_shortcut.h"

#include "uninstall/src/setup_attributes.h"
#include "uninstall/src/windows_path.h"

void CSetupStrategyForShortcut::Parse(const boost::property_tree::ptree& element) {
  ParseSetupItems(element, items_, [](const SetupItemAttributes& attributes) {
    // Only the target file has setup variables replaced; link and arguments are taken literally.
    return ShortcutItem{attributes.SubstitutedText("file"), attributes.Text("link"), attributes.Text("cmd")};
  });
}

void CSetupStrategyForShortcut::Install() {
  const std::wstring base = BaseFolder();
  if (base.empty()) return;
  for (const auto& item : items_) system_.CreateShortcut(item.file, item.cmd, base + item.link);
}

std::wstring CSetupStrategyForShortcut::BaseFolder() {
  std::wstring base = SystemBaseFolder();
  // An empty base stays empty, so callers can tell there is none and do nothing.
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  return base;
}

std::optional<std::wstring> CSetupStrategyForShortcut::LinkPath(const std::wstring& base,
                                                                 const ShortcutItem& item) {
  // A link that leads to the base folder itself or out of it (".", "\\", " ", "..\\x")
  // names what this installation never made.
  std::optional<std::wstring> path = ResolveInside(base, item.link);
  if (!path) {
    system_.NoteRefused(L"refused to remove a shortcut outside its folder:", base + item.link);
    return std::nullopt;
  }
  // A folder link on the way leads somewhere else entirely, wherever the text says.
  for (const std::wstring& folder : FoldersBetween(base, *path)) {
    if (system_.IsFolderLink(folder)) {
      system_.NoteRefused(L"refused to remove a shortcut through a folder link:", *path);
      return std::nullopt;
    }
  }
  return path;
}

void CSetupStrategyForDesktopIcon::Uninstall() {
  const std::wstring base = BaseFolder();
  if (base.empty()) return;
  for (const auto& item : items_) {
    if (const auto path = LinkPath(base, item)) system_.RemoveFile(*path);
  }
}

void CSetupStrategyForStartMenu::Uninstall() {
  const std::wstring base = BaseFolder();
  if (base.empty()) return;
  for (const auto& item : items_) {
    const auto found = LinkPath(base, item);
    if (!found) continue;
    const std::wstring& path = *found;
    switch (system_.GetPathKind(path)) {
      case PathKind::kFolder:
        system_.RemoveFolderTree(path);
        break;
      case PathKind::kFile:
        system_.RemoveFile(path);
        break;
      case PathKind::kMissing:
        break;
    }
  }
}
