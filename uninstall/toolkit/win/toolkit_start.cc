/*
 * Starts GDI+ for the process, then loads the string, skin and style tables in that order.
 */
#include "uninstall/toolkit/win/toolkit_start.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "uninstall/toolkit/resource_tables.h"

void StartToolkit() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  LoadStringTable();
  LoadSkinTable();
  LoadStyleTable();
}
