/*
 * Builds what a screen reader is told about a view. A depth-first walk collects visible leaf
 * controls of a known kind. Separate functions map a tag to a kind, take a name from the caption,
 * the tip or the accessible name, and give progress bars a percentage value.
 */
#include "uninstall/toolkit/accessible_controls.h"

#include <algorithm>

#include "uninstall/toolkit/sw_progress_bar.h"

namespace {

void CollectShownLeaves(const CSWContainer& container, std::vector<SWControlPtr>& out) {
  for (const SWControlPtr& child : container.children()) {
    // A hidden container hides its whole subtree, so it is skipped without descending.
    if (!child->GetVisible()) continue;
    if (child->IsContainer()) {
      // Containers are never listed themselves, only their leaves.
      CollectShownLeaves(static_cast<const CSWContainer&>(*child), out);
    } else if (AccessibleKind(*child) != SWAccessibleKind::kNone) {
      out.push_back(child);
    }
  }
}

}  // namespace

bool IsShown(const CSWControl& control) {
  // Walks up to the root, whose parent is null.
  for (const CSWControl* c = &control; c != nullptr; c = c->parent()) {
    if (!c->GetVisible()) return false;
  }
  return true;
}

std::vector<SWControlPtr> AccessibleControls(const CSWView& view) {
  std::vector<SWControlPtr> controls;
  // A hidden view yields an empty list.
  if (view.GetVisible()) CollectShownLeaves(view, controls);
  return controls;
}

SWAccessibleKind AccessibleKind(const CSWControl& control) {
  // "link" before "text": a link is a text that is clicked.
  if (control.IsTag("button")) return SWAccessibleKind::kPushButton;
  if (control.IsTag("checkbox")) return SWAccessibleKind::kCheckBox;
  if (control.IsTag("link")) return SWAccessibleKind::kLink;
  if (control.IsTag("text")) return SWAccessibleKind::kStaticText;
  if (control.IsTag("progressbar")) return SWAccessibleKind::kProgressBar;
  return SWAccessibleKind::kNone;
}

std::wstring AccessibleName(const CSWControl& control) {
  // Empty strings fall through to the next source.
  if (std::wstring caption = control.GetText(); !caption.empty()) return caption;
  if (std::wstring tip = control.GetTip(); !tip.empty()) return tip;
  return control.accessible_name();
}

std::optional<std::wstring> AccessibleValue(const CSWControl& control) {
  if (!control.IsTag("progressbar")) return std::nullopt;
  const int position = static_cast<const CSWProgressBar&>(control).position();
  // Clamped, so 150 reads "100%" and -5 reads "0%".
  return std::to_wstring(std::clamp(position, 0, 100)) + L"%";
}
