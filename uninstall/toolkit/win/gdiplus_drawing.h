// Executes skin plans and styled texts with GDI+, and the canvas the controls draw on.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "uninstall/toolkit/sw_host.h"
#include "uninstall/toolkit/sw_skin.h"
#include "uninstall/toolkit/sw_style.h"

// Draws frame `state` of `skin` into `box`; `alpha` below 1 makes it more transparent.
// At `dpi` the skin's picture and its caps and cells are that screen's size.
void DrawSkin(const CSWSkin& skin, Gdiplus::Graphics& graphics, const SWBox& box, int state, float alpha,
              int dpi = kBaseDpi);

// `text` as it shows in `box` with `style` for the control state: whole, or cut and
// ended with "…" where it would need more lines than the box holds. The style's font
// size is scaled to `dpi`.
[[nodiscard]] std::wstring FitStyledText(int state, const SWBox& box, const CSWStyle& style,
                                         Gdiplus::Graphics& graphics, const std::wstring& text,
                                         int dpi = kBaseDpi);

// Draws `text` in `box` with the colour, font style and alignment of `style` for the
// control state (0 normal, 1 hover, 2 pressed, 3 checked and hovered, 4 disabled), as
// FitStyledText shows it.
void DrawStyledText(int state, const SWBox& box, const CSWStyle& style, Gdiplus::Graphics& graphics,
                    const std::wstring& text, int dpi = kBaseDpi);

class GdiplusCanvas : public ISWCanvas {
 public:
  // `clip` may be null (no clip region); it stays owned by the caller.
  GdiplusCanvas(Gdiplus::Graphics& graphics, HRGN clip, int dpi = kBaseDpi)
      : graphics_(graphics), clip_(clip), dpi_(dpi) {}

  void DrawSkin(const CSWSkin& skin, const SWBox& box, int state) override;
  void DrawSkinWithin(const CSWSkin& skin, const SWBox& box, int state, const SWRect& limit) override;
  void DrawStyledText(int state, const SWBox& box, const CSWStyle& style, const std::wstring& text) override;
  void DrawOutline(const SWRect& rect) override;
  bool TouchesClip(const SWRect& rect) const override;
  int Dpi() const override { return dpi_; }

 private:
  Gdiplus::Graphics& graphics_;
  HRGN clip_;
  int dpi_;
};
