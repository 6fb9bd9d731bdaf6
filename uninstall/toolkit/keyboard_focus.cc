/*
 * Keeps the keyboard focus of one view and turns keys into presses. The Tab order is rebuilt from
 * the tree on every use, depth first in document order. Refresh runs before each key is acted on,
 * so a focus whose page was hidden is replaced before it is moved or pressed. Each focus change
 * invalidates both the old and the new control and asks the owner to redraw.
 */
#include "uninstall/toolkit/keyboard_focus.h"

#include <algorithm>
#include <utility>

#include "uninstall/toolkit/accessible_controls.h"
#include "uninstall/toolkit/sw_basic_controls.h"

namespace {

// Containers are never candidates themselves; only the leaves under them are collected, and in
// document order.
void CollectFocusable(const CSWContainer& container, std::vector<SWControlPtr>& out) {
  for (const SWControlPtr& child : container.children()) {
    if (child->IsContainer()) {
      CollectFocusable(static_cast<const CSWContainer&>(*child), out);
    } else if (IsFocusable(*child)) {
      out.push_back(child);
    }
  }
}

bool IsDefaultButton(const CSWControl& control) {
  const auto* button = dynamic_cast<const CSWButton*>(&control);
  return button != nullptr && button->is_default();
}

bool IsEscapeButton(const CSWControl& control) {
  const auto* button = dynamic_cast<const CSWButton*>(&control);
  return button != nullptr && button->is_escape();
}

}  // namespace

bool IsFocusable(const CSWControl& control) {
  // Only these three tags can be focused. An id of zero also rules a control out.
  const bool clickable = control.IsTag("button") || control.IsTag("checkbox") || control.IsTag("link");
  return clickable && control.id() != 0 && control.GetEnabled() && IsShown(control);
}

std::vector<SWControlPtr> FocusOrder(const CSWView& view) {
  std::vector<SWControlPtr> order;
  CollectFocusable(view, order);
  return order;
}

void PressControl(CSWView& view, CSWControl& control) {
  ISWHost* owner = control.owner();
  if (control.IsTag("checkbox")) {
    // A check box flips its own state before the command is sent, just as a click does.
    control.SetCheck(control.GetCheck() ? 0 : 1);
    view.InvalidateControl(control);
    if (owner != nullptr) owner->PostRedraw();
  }
  // Only the low 16 bits of the id travel as the command.
  if (owner != nullptr) owner->SendCommand(control.id() & 0xFFFF);
}

bool CSWKeyboardFocus::OnKeyDown(unsigned key, bool shift, bool repeat) {
  switch (key) {
    case kSWKeyTab:
      // Refreshing first means Tab from a focus that was hidden starts from the default button,
      // not from the lost control.
      Refresh();
      MoveFocus(shift);
      return true;
    case kSWKeyReturn:
    case kSWKeyEscape:
    case kSWKeySpace:
      break;
    default:
      return false;
  }
  // A repeat is still reported as handled, so the key does nothing else while held.
  if (repeat) return true;
  Refresh();
  // Held so that a press which changes the page cannot free the control under it.
  SWControlPtr target;
  if (key == kSWKeyEscape) {
    target = FindButton(IsEscapeButton);
  } else if (focused_ && (focused_->IsTag("button") || (key == kSWKeyReturn ? focused_->IsTag("link")
                                                                              : focused_->IsTag("checkbox")))) {
    // Enter on a focused cancel button cancels: it never reaches past it to the default.
    target = focused_;
  } else if (key == kSWKeyReturn) {
    // Enter with no suitable focus falls back to the first default button in Tab order. Escape
    // ignores the focus entirely.
    target = FindButton(IsDefaultButton);
  }
  if (target) PressControl(view_, *target);
  return true;
}

bool CSWKeyboardFocus::Refresh() {
  SWControlPtr next = focused_;
  // A focus that is hidden, disabled or no longer clickable is dropped here.
  if (next && !IsFocusable(*next)) next.reset();
  if (!next) next = FindButton(IsDefaultButton);
  if (next == focused_) return false;
  SetFocus(next);
  return true;
}

void CSWKeyboardFocus::SetFocus(const SWControlPtr& control) {
  if (control == focused_) return;
  // The previous control is kept so that both it and the new one are invalidated.
  const SWControlPtr previous = std::exchange(focused_, control);
  Redraw(previous);
  Redraw(focused_);
}

void CSWKeyboardFocus::SetCueShown(bool shown) {
  if (shown == cue_shown_) return;
  cue_shown_ = shown;
  Redraw(focused_);
}

void CSWKeyboardFocus::MoveFocus(bool backwards) {
  const std::vector<SWControlPtr> order = FocusOrder(view_);
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), focused_);
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t index = 0;
  if (at == order.end()) {
    // With no current focus in the order, forward starts at the first control and backward at the
    // last.
    index = backwards ? count - 1 : 0;
  } else {
    // Adding count minus 1 steps back without going negative. With 4 controls, backward from index
    // 0 gives (0 + 3) % 4 = 3, and forward from 3 gives 0.
    index = ((at - order.begin()) + (backwards ? count - 1 : 1)) % count;
  }
  SetFocus(order[static_cast<std::size_t>(index)]);
}

SWControlPtr CSWKeyboardFocus::FindButton(bool (*flag)(const CSWControl&)) const {
  // The search runs over focusable controls only, so a hidden or disabled default or escape button
  // never matches.
  for (const SWControlPtr& control : FocusOrder(view_)) {
    if (flag(*control)) return control;
  }
  return nullptr;
}

void CSWKeyboardFocus::Redraw(const SWControlPtr& control) {
  if (!control) return;
  view_.InvalidateControl(*control);
  if (ISWHost* owner = view_.owner()) owner->PostRedraw();
}
