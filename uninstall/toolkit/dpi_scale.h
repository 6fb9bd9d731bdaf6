// Layout pixels (96 DPI) turned into the pixels of a screen of another DPI. Lengths
// round to the nearest pixel; rectangles scale their edges, so that controls that
// touch at 100 % still touch at any scale.
#pragma once

#include <utility>

#include "uninstall/toolkit/skin_geometry.h"
#include "uninstall/toolkit/sw_geometry.h"
#include "uninstall/toolkit/sw_skin.h"

[[nodiscard]] int ScaleLength(int length, int dpi);
[[nodiscard]] SWRect ScaleRect(const SWRect& rect, int dpi);

// The frame size of `skin` as drawn at `dpi`; (0, 0) without a picture.
[[nodiscard]] std::pair<int, int> ScaledFrameSize(const CSWSkin& skin, int dpi);

// The slicing of a picture made for `dpi`: every frame, cap and cell scaled alone, and
// the picture as wide as its scaled frames side by side.
[[nodiscard]] SkinSlicing ScaleSlicing(const SkinSlicing& slicing, int dpi);

// The scales (in percent) that pictures are drawn for, smallest first.
inline constexpr int kPictureScales[] = {100, 150, 200};

// Which drawn picture a skin takes at `dpi`: the smallest one at least as large as the
// screen needs (reducing keeps the edges sharp), or the largest there is.
[[nodiscard]] int PictureScaleFor(int dpi);
