#include "uninstall/toolkit/win/focus_cue.h"

void DrawFocusCue(Gdiplus::Graphics& graphics, const SWRect& control) {
  const int width = control.Width() - 2 * kFocusCueInset - 1;
  const int height = control.Height() - 2 * kFocusCueInset - 1;
  if (width <= 0 || height <= 0) return;
  // A light line under dark dots reads on any skin, as the system's inverted dots do.
  Gdiplus::Pen light(Gdiplus::Color(255, 255, 255, 255), 1.0f);
  Gdiplus::Pen dots(Gdiplus::Color(255, 32, 32, 32), 1.0f);
  dots.SetDashStyle(Gdiplus::DashStyleDot);
  const Gdiplus::Rect cue(control.left + kFocusCueInset, control.top + kFocusCueInset, width, height);
  graphics.DrawRectangle(&light, cue);
  graphics.DrawRectangle(&dots, cue);
}
