/*
 * Finds the DPI a window is drawn for, trying the per-window call first, then the per-monitor call
 * for the nearest monitor, then the desktop DC's horizontal DPI, then kBaseDpi. Both newer calls
 * are looked up once at run time and cached in function statics, so a system without them falls
 * through to the next step.
 */
#include "uninstall/toolkit/win/monitor_dpi.h"

#include "uninstall/toolkit/sw_geometry.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int type, UINT* dpi_x, UINT* dpi_y);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <class Function>
Function Lookup(HMODULE module, const char* name) {
  return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                           : nullptr;
}

GetDpiForWindowFunction GetDpiForWindowCall() {
  // The static is filled on first use; a missing export leaves it null for the rest of the run.
  static const auto call = Lookup<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  return call;
}

GetDpiForMonitorFunction GetDpiForMonitorCall() {
  // From the system folder only: a DLL of that name beside the program is never loaded.
  static const auto call = Lookup<GetDpiForMonitorFunction>(
      LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
  return call;
}

int DesktopDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A screen DC that cannot be had, or a zero answer, falls back to kBaseDpi.
  return dpi > 0 ? dpi : kBaseDpi;
}

int MonitorDpi(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (const auto call = GetDpiForMonitorCall();
      call != nullptr && monitor != nullptr && SUCCEEDED(call(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) && dpi_x > 0) {
    return static_cast<int>(dpi_x);
  }
  return DesktopDpi();
}

}  // namespace

int WindowDpi(HWND window) {
  if (const auto call = GetDpiForWindowCall(); call != nullptr && window != nullptr) {
    if (const UINT dpi = call(window); dpi > 0) return static_cast<int>(dpi);
  }
  // Reached for a null window, a zero answer or a system without the per-window call; the nearest
  // monitor covers windows that are off every screen.
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}
