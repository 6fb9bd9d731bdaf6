// The keyboard focus cue the toolkit draws over the focused control.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "uninstall/toolkit/sw_geometry.h"

// Pixels between a control's edge and its cue; the cue stays inside the control's
// rectangle, so redrawing the control also takes the cue away.
inline constexpr int kFocusCueInset = 3;

// A dotted rectangle inside `control`, dark on light skins and light on dark ones.
void DrawFocusCue(Gdiplus::Graphics& graphics, const SWRect& control);
