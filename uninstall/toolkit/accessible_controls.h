// What a screen reader is told about a control tree: which controls it hears of, and
// each one's kind, name and value. The platform's accessibility bridge maps these.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uninstall/toolkit/sw_view.h"

enum class SWAccessibleKind { kPushButton, kCheckBox, kStaticText, kProgressBar, kLink, kNone };

// True when the control and every container above it are visible.
[[nodiscard]] bool IsShown(const CSWControl& control);

// The shown leaves a reader can tell of (buttons, check boxes, texts, links, progress
// bars), in document order; pictures and hosted edits are left to their own means.
[[nodiscard]] std::vector<SWControlPtr> AccessibleControls(const CSWView& view);

[[nodiscard]] SWAccessibleKind AccessibleKind(const CSWControl& control);
// The caption, else the tip, else the layout's "accname".
[[nodiscard]] std::wstring AccessibleName(const CSWControl& control);
// A progress bar's position as "37%" (held to 0 … 100 % as the bar shows it); nothing
// for other controls.
[[nodiscard]] std::optional<std::wstring> AccessibleValue(const CSWControl& control);
