/*
 * Runs a DialogScript's steps from a thread timer, so they execute inside whatever message loop
 * the creating thread pumps, and sends synthetic mouse and key messages straight to a window.
 */
#include "uninstall/tests/dialog/dialog_script.h"

namespace {

DialogScript* g_running = nullptr;  // one script at a time, on the test's thread

}  // namespace

DialogScript::DialogScript(std::vector<Step> steps, UINT period_ms) : steps_(std::move(steps)) {
  g_running = this;
  // A thread timer has no window and its callback gets no object, so OnTick finds the running
  // script through g_running.
  timer_ = SetTimer(nullptr, 0, period_ms, &DialogScript::OnTick);
}

DialogScript::~DialogScript() {
  KillTimer(nullptr, timer_);
  g_running = nullptr;
}

void CALLBACK DialogScript::OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_running != nullptr) g_running->Tick();
}

void DialogScript::Tick() {
  if (in_step_ || Done()) return;
  in_step_ = true;
  // A step that returns false is run again on the next tick.
  if (steps_[next_]()) ++next_;
  in_step_ = false;
}

void ClickAt(HWND window, int x, int y) {
  const LPARAM point = MAKELPARAM(x, y);
  SendMessageW(window, WM_MOUSEMOVE, 0, point);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(window, WM_LBUTTONUP, 0, point);
}

void PressKey(HWND window, UINT key, bool shift) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const BYTE shift_before = keys[VK_SHIFT];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  SendMessageW(window, WM_KEYDOWN, key, scan | 1);
  SendMessageW(window, WM_KEYUP, key, scan | 1 | (1 << 30) | (1u << 31));
  keys[VK_SHIFT] = shift_before;
  SetKeyboardState(keys);
}
