// The real edit window of a CSWEdit, in a popup owned by the skinned window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "uninstall/toolkit/sw_edit.h"

// Creates the popup over `edit`'s rectangle (inset 5 left and right, 4 top, 2 bottom)
// holding a system edit window; null when the windows cannot be created. `dpi` tells
// the DPI the owner is drawn for: insets and font follow it.
[[nodiscard]] std::unique_ptr<IHostedEdit> CreateSystemEdit(HWND owner, CSWEdit& edit, std::function<int()> dpi);
