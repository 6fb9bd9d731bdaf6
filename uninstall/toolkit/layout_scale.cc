/*
 * Records each control's parsed rectangle once, in document order, and rescales from those records
 * on every Apply, so rounding never builds up across DPI changes. Controls added to the tree after
 * construction are not in the record.
 */
#include "uninstall/toolkit/layout_scale.h"

#include "uninstall/toolkit/dpi_scale.h"

CSWLayoutScale::CSWLayoutScale(const SWControlPtr& root) { Record(root); }

void CSWLayoutScale::Record(const SWControlPtr& control) {
  layout_rects_.emplace_back(control, control->GetRect());
  if (!control->IsContainer()) return;
  for (const SWControlPtr& child : static_cast<const CSWContainer&>(*control).children()) Record(child);
}

void CSWLayoutScale::Apply(int dpi) const {
  for (const auto& [control, rect] : layout_rects_) control->SetRect(ScaleRect(rect, dpi));
}
