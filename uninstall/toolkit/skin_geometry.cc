/*
 * Plans where each piece of a skin's state frame is copied or tiled into a destination box,
 * without drawing anything. The picture holds state frames side by side; the chosen frame is cut
 * into a single, three-cell or nine-cell layout. Pieces with no area are dropped, so a zero cap or
 * border simply disappears from the plan.
 */
#include "uninstall/toolkit/skin_geometry.h"

#include <algorithm>

namespace {

bool IsEmpty(const SWBox& box) { return box.width <= 0 || box.height <= 0; }

class BlitList {
 public:
  void Copy(const SWBox& source, const SWBox& dest) { Add(source, dest, false); }
  void Tile(const SWBox& source, const SWBox& dest) { Add(source, dest, true); }
  std::vector<SkinBlit> Take() { return std::move(blits_); }

 private:
  void Add(const SWBox& source, const SWBox& dest, bool tiled) {
    // A piece with no width or no height in either its source or its destination is never
    // recorded. For example, a head width of 0 adds no head copy.
    if (IsEmpty(source) || IsEmpty(dest)) return;
    blits_.push_back({source, dest, tiled});
  }
  std::vector<SkinBlit> blits_;
};

// The middle is tiled first and the caps are copied over its ends at their own widths. For
// example, with fw 30, caps 5 and a destination 100 wide, a 20-wide slice is tiled over 90 pixels
// and the tail lands at d.x + 95.
void PlanThreeCell(const SkinSlicing& s, const SWBox& d, int sx, int fw, int fh, BlitList& out) {
  const int head = s.head_width;
  const int tail = s.tail_width;
  // The picture's height is used whatever the rectangle's height.
  out.Tile({sx + head, 0, fw - head - tail, fh}, {d.x + head, d.y, d.width - head - tail, fh});
  if (head > 0) out.Copy({sx, 0, head, fh}, {d.x, d.y, head, fh});
  if (tail > 0) out.Copy({sx + fw - tail, 0, tail, fh}, {d.x + d.width - tail, d.y, tail, fh});
}

void PlanNineCell(const SkinSlicing& s, const SWBox& d, int sx, int fw, int fh, BlitList& out) {
  // p0 and p3 are the top and bottom heights, p1/p2 and p4/p5 are the corner widths of the top and
  // bottom rows, and p6/p7 are the left and right edge widths.
  const auto [p0, p1, p2, p3, p4, p5, p6, p7] = s.nine_cell;
  const int x = d.x, y = d.y, w = d.width, h = d.height;
  // The order is the top row, then the bottom row, then the left and right edges, then the tiled
  // centre last. Edges and centre stretch only by tiling; corners are copied at their own size.
  out.Tile({sx + p1, 0, fw - p1 - p2, p0}, {x + p1, y, w - p1 - p2, p0});
  out.Copy({sx, 0, p1, p0}, {x, y, p1, p0});
  out.Copy({sx + fw - p2, 0, p2, p0}, {x + w - p2, y, p2, p0});
  out.Tile({sx + p4, fh - p3, fw - p4 - p5, p3}, {x + p4, y + h - p3, w - p4 - p5, p3});
  out.Copy({sx, fh - p3, p4, p3}, {x, y + h - p3, p4, p3});
  out.Copy({sx + fw - p5, fh - p3, p5, p3}, {x + w - p5, y + h - p3, p5, p3});
  out.Tile({sx, p0, p6, fh - p0 - p3}, {x, y + p0, p6, h - p0 - p3});
  out.Tile({sx + fw - p7, p0, p7, fh - p0 - p3}, {x + w - p7, y + p0, p7, h - p0 - p3});
  out.Tile({sx + p6, p0, fw - p6 - p7, fh - p0 - p3}, {x + p6, y + p0, w - p6 - p7, h - p0 - p3});
}

}  // namespace

SkinSlicing SlicingOf(const CSWSkin& skin) {
  SkinSlicing slicing;
  // Without a picture the size stays 0×0, and every piece planned from it is then dropped as
  // empty.
  if (skin.image() != nullptr) {
    slicing.image_width = skin.image()->Width();
    slicing.image_height = skin.image()->Height();
  }
  slicing.state_count = skin.state_count();
  slicing.render_type = skin.render_type();
  slicing.head_width = skin.head_width();
  slicing.tail_width = skin.tail_width();
  slicing.nine_cell = skin.nine_cell_params();
  return slicing;
}

std::vector<SkinBlit> PlanSkinBlits(const SkinSlicing& skin, const SWBox& dest, int state) {
  const int count = std::max(1, skin.state_count);
  // An out-of-range state is drawn as frame 0. For example, state 5 with 3 frames draws frame 0.
  if (state < 0 || state > count - 1) state = 0;
  // Integer division: a picture 100 wide with 3 states gives frames 33 wide, and the last pixel
  // column is never used.
  const int fw = skin.image_width / count;
  const int fh = skin.image_height;
  const int sx = fw * state;
  BlitList out;
  switch (skin.render_type) {
    case kRenderThreeCell:
      PlanThreeCell(skin, dest, sx, fw, fh, out);
      break;
    case kRenderNineCell:
      PlanNineCell(skin, dest, sx, fw, fh, out);
      break;
    default:
      // The destination is never larger than the frame, so the picture is never enlarged. A
      // smaller destination gets the whole frame squeezed into it.
      out.Copy({sx, 0, fw, fh}, {dest.x, dest.y, std::min(fw, dest.width), std::min(fh, dest.height)});
      break;
  }
  return out.Take();
}
