// A canvas that keeps the texts a drawing would show, with their boxes and styles, so
// that tests can measure each one as the screen would show it.
#pragma once

#include <string>
#include <vector>

#include "uninstall/toolkit/sw_host.h"
#include "uninstall/toolkit/sw_style.h"

struct Caption {
  int state;
  SWBox box;
  const CSWStyle* style;
  std::wstring text;
};

class CaptionCanvas : public ISWCanvas {
 public:
  explicit CaptionCanvas(int dpi = kBaseDpi) : dpi_(dpi) {}

  void DrawSkin(const CSWSkin&, const SWBox&, int) override {}
  void DrawSkinWithin(const CSWSkin&, const SWBox&, int, const SWRect&) override {}
  void DrawStyledText(int state, const SWBox& box, const CSWStyle& style, const std::wstring& text) override {
    captions.push_back({state, box, &style, text});
  }
  void DrawOutline(const SWRect&) override {}
  bool TouchesClip(const SWRect&) const override { return true; }
  int Dpi() const override { return dpi_; }

  std::vector<Caption> captions;

 private:
  int dpi_;
};
