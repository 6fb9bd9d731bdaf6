// The screen readers' view of a hosted window (MSAA): the client area as a dialog
// whose children are the controls of AccessibleControls, as simple elements numbered
// from 1 in that order.
#pragma once

#include <windows.h>

#include <memory>

#include "uninstall/toolkit/keyboard_focus.h"

// Answers WM_GETOBJECT for the client area of `window` with a new accessible object,
// which reads the tree through `keyboard` for as long as that lives and fails with
// RPC_E_DISCONNECTED afterwards. Runs on the window's thread.
[[nodiscard]] LRESULT AnswerClientObject(HWND window, WPARAM wparam, std::weak_ptr<CSWKeyboardFocus> keyboard);

// The child id of `control` among the window's accessible controls; CHILDID_SELF when
// it is not one of them.
[[nodiscard]] LONG AccessibleChildId(const CSWView& view, const CSWControl* control);
