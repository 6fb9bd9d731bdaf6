// Keyboard use of a window's control tree: which control has the focus, the Tab
// order, the keys that press buttons, and whether the focus cue shows.
//
// Runs on the window's thread, like the tree itself.
#pragma once

#include <vector>

#include "uninstall/toolkit/sw_view.h"

// The virtual keys the tree answers, with their system numbers; the Windows host
// checks they agree.
enum SWKey : unsigned {
  kSWKeyTab = 0x09,
  kSWKeyReturn = 0x0D,
  kSWKeyEscape = 0x1B,
  kSWKeySpace = 0x20,
};

// A shown, enabled button, check box or link with an id.
[[nodiscard]] bool IsFocusable(const CSWControl& control);
// The focusable controls in document order, which is the Tab order.
[[nodiscard]] std::vector<SWControlPtr> FocusOrder(const CSWView& view);
// What a click does, without the mouse look: a check box flips, then the owner window
// hears the command.
void PressControl(CSWView& view, CSWControl& control);

class CSWKeyboardFocus {
 public:
  explicit CSWKeyboardFocus(CSWView& view) : view_(view) {}
  CSWKeyboardFocus(const CSWKeyboardFocus&) = delete;
  CSWKeyboardFocus& operator=(const CSWKeyboardFocus&) = delete;

  // Tab and Shift+Tab move the focus; Enter presses the focused button or link, else
  // the shown default button; Esc presses the shown escape button; Space presses the
  // focused button or check box. Held-down repeats of Enter, Esc and Space press
  // nothing again. True when `key` is one of these keys.
  bool OnKeyDown(unsigned key, bool shift, bool repeat);

  // A focus that went out of sight (its page was hidden) is dropped; without a focus,
  // the shown default button takes it. Redraws what changed; true when the focus moved.
  bool Refresh();
  // Gives `control` (null: nobody) the focus and redraws both controls.
  void SetFocus(const SWControlPtr& control);
  [[nodiscard]] const SWControlPtr& focused() const { return focused_; }
  [[nodiscard]] CSWView& view() const { return view_; }

  // The cue shows only once the keyboard has been used, as the system does.
  void SetCueShown(bool shown);
  [[nodiscard]] bool cue_shown() const { return cue_shown_; }

 private:
  void MoveFocus(bool backwards);
  // The first shown, enabled button with `flag` set.
  [[nodiscard]] SWControlPtr FindButton(bool (*flag)(const CSWControl&)) const;
  void Redraw(const SWControlPtr& control);

  CSWView& view_;
  SWControlPtr focused_;
  bool cue_shown_ = false;
};
