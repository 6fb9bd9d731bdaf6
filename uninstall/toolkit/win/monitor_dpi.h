// The DPI of the screen under a window. The per-monitor calls are looked up at run
// time: systems before them answer with the one DPI of the whole desktop.
#pragma once

#include <windows.h>

// The DPI that `window` is drawn for.
[[nodiscard]] int WindowDpi(HWND window);
// The DPI of the monitor a window owned by `owner` (may be null) opens on.
[[nodiscard]] int DpiForNewWindow(HWND owner);
