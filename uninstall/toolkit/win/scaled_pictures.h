// The picture a skin draws from on a screen of some DPI. Pictures are drawn at 100 %,
// 150 % and 200 % (resource types "PNG", "PNG150", "PNG200" under one id); a screen
// between those takes the next larger drawing reduced frame by frame with bicubic
// filtering, which keeps edges sharp where enlarging would blur them (only past 200 %
// is a drawing enlarged). The caps and cells of the slicing scale with the picture, so
// corners keep their shape while edges and middles are tiled to the size.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "uninstall/toolkit/sw_skin.h"

// Sized as ScaleSlicing(SlicingOf(skin), dpi) says; null without a picture. Owned by a
// program-wide cache; runs on the user-interface thread.
[[nodiscard]] Gdiplus::Image* SkinPictureAt(const CSWSkin& skin, int dpi);
