// The window host's keyboard, focus cue and screen-reader messages.
#include <windows.h>
#include <oleacc.h>

#include "uninstall/toolkit/win/accessible_window.h"
#include "uninstall/toolkit/win/sw_window_host.h"
#include "uninstall/toolkit/win/system_preferences.h"

static_assert(kSWKeyTab == VK_TAB && kSWKeyReturn == VK_RETURN && kSWKeyEscape == VK_ESCAPE &&
              kSWKeySpace == VK_SPACE);

void CSWindowHost::StartKeyboard() {
  keyboard_ = std::make_shared<CSWKeyboardFocus>(*view_);
  const bool cues = KeyboardCuesAlwaysOn();
  keyboard_->SetCueShown(cues);
  // The system's record of the window starts the same, so that the first key changes it.
  SendMessageW(window(), WM_CHANGEUISTATE, MAKEWPARAM(cues ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
}

bool CSWindowHost::HandleAccessMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  // Held: a key may press a button that ends the window.
  const std::shared_ptr<CSWKeyboardFocus> keyboard = keyboard_;
  if (!keyboard) return false;
  switch (message) {
    case WM_KEYDOWN: {
      const bool repeat = (lparam & (1 << 30)) != 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      if (!keyboard->cue_shown()) {
        keyboard->SetCueShown(true);
        SendMessageW(window(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      }
      if (!keyboard->OnKeyDown(static_cast<unsigned>(wparam), shift, repeat)) return false;
      result = 0;
      return true;
    }
    case WM_UPDATEUISTATE:
      if ((HIWORD(wparam) & UISF_HIDEFOCUS) != 0 && LOWORD(wparam) != UIS_INITIALIZE) {
        keyboard->SetCueShown(LOWORD(wparam) == UIS_CLEAR);
      }
      return false;  // the system keeps its own record of the state too
    case WM_GETOBJECT:
      if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return false;
      result = AnswerClientObject(window(), wparam, keyboard);
      return true;
    default:
      return false;
  }
}

void CSWindowHost::AfterRepaint() {
  if (!keyboard_) return;
  keyboard_->Refresh();
  announcer_.Announce(window(), *view_, keyboard_->focused().get());
}

const CSWControl* CSWindowHost::FocusCueControl() const {
  if (!keyboard_ || !keyboard_->cue_shown() || !keyboard_->focused()) return nullptr;
  return IsFocusable(*keyboard_->focused()) ? keyboard_->focused().get() : nullptr;
}
