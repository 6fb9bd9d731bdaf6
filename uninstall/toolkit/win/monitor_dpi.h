// The DPI of the screen under a window. The per-monitor calls are looked up at run
// time: systems before them answer with the one DPI of the whole desktop.
#pragma once

#include <windows.h>

// The DPI of the screen `window` is on, which it is drawn for.
[[nodiscard]] int WindowDpi(HWND window);
