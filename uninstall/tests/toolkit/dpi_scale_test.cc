/*
 * Checks how 96-dpi layout units become screen pixels: single lengths, rectangles, skin slicing,
 * the choice among the 100, 150 and 200 % drawings, and a scaler that moves a whole parsed dialog
 * between screens. The pure functions are checked against tables of worked numbers. The fixtures
 * keep a ShippedTables member alive so that FindSkin and GetSkinTable reach the shipped skins.
 * With those skins, the tests check that scaled slicing, the shipped larger pictures and the blit
 * plans agree, and that scaled controls are hit and drawn where their new rectangles say.
 */
#include "uninstall/toolkit/dpi_scale.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "uninstall/tests/toolkit/toolkit_fakes.h"
#include "uninstall/toolkit/layout_scale.h"
#include "uninstall/toolkit/resource_tables.h"

namespace {

TEST(DpiScale, LengthsRoundToTheNearestPixel) {
  // Each length is multiplied by dpi / 96 and rounded to a whole pixel, and these cases show that
  // halves round away from zero: 1 at 144 is 1.5 and becomes 2, -3 becomes -4.5 and then -5, and
  // 13 at 72 is 9.75 and becomes 10.
  const struct { int length, dpi, scaled; } cases[] = {
      {420, 144, 630}, {280, 144, 420}, {7, 96, 7},   {1, 144, 2},    // 1.5 rounds up
      {3, 144, 5},     {-3, 144, -5},   {25, 120, 31}, {15, 120, 19},  // 31.25, 18.75
      {0, 192, 0},     {10, 192, 20},   {13, 72, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
}

TEST(DpiScale, RectanglesThatTouchStillTouch) {
  // Widths of 15 at 125 % are 18.75 pixels: scaling x and width alone would open gaps.
  const SWRect left{0, 0, 15, 10};
  // The rectangles share the edge 15, and each edge is scaled on its own, so both rectangles put
  // that edge on the same pixel, for example 19 at 120 dpi.
  const SWRect right{15, 0, 30, 10};
  for (int dpi : {96, 120, 144, 168, 192}) {
    EXPECT_EQ(ScaleRect(left, dpi).right, ScaleRect(right, dpi).left) << dpi;
    EXPECT_EQ(ScaleRect(right, dpi).right, ScaleLength(30, dpi)) << dpi;
  }
}

TEST(DpiScale, SmallestDrawnPictureThatIsLargeEnough) {
  // The smallest drawing at or above the screen's scale is chosen: 120 dpi is 125 % and takes 150,
  // 168 dpi is 175 % and takes 200, and 288 dpi, which is 300 %, still gets 200, the largest in
  // this table.
  const struct { int dpi, scale; } cases[] = {{72, 100}, {96, 100}, {120, 150}, {144, 150},
                                              {168, 200}, {192, 200}, {288, 200}};
  for (const auto& c : cases) EXPECT_EQ(PictureScaleFor(c.dpi), c.scale) << c.dpi;
}

class ShippedSkinScaleTest : public ::testing::Test {
 protected:
  // A missing skin fails the test but still returns an empty slicing, so the loop goes on to check
  // the other cases.
  static SkinSlicing Shipped(const char* id) {
    const CSWSkin* skin = FindSkin(id);
    EXPECT_NE(skin, nullptr) << id;
    return skin ? SlicingOf(*skin) : SkinSlicing{};
  }
  ShippedTables tables_;
};

TEST_F(ShippedSkinScaleTest, SlicingScalesFramesCapsAndCells) {
  // Each part is scaled and rounded on its own. The caps of btnok are 15 and become 22.5, rounded
  // to 23, at 144 dpi. The frames of closebtn are 30 and become 37.5, rounded to 38, at 120 dpi,
  // so its picture is 2 × 38 = 76 wide and not 60 × 1.25 = 75.
  const struct {
    const char* skin;
    int dpi;
    int image_width, image_height, head, tail, cell;
  } cases[] = {
      {"btnok", 144, 180, 45, 23, 23, 0},       // three 60-pixel frames, caps of 22.5
      {"progressbg", 144, 15, 6, 6, 6, 0},
      {"frameborder", 144, 105, 105, 0, 0, 38},  // corners of 37.5
      {"frameborder", 192, 140, 140, 0, 0, 50},
      {"checkbox", 120, 80, 20, 0, 0, 0},        // four 20-pixel frames
      {"closebtn", 120, 76, 38, 0, 0, 0},        // two frames of 37.5 → 38
  };
  for (const auto& c : cases) {
    const SkinSlicing scaled = ScaleSlicing(Shipped(c.skin), c.dpi);
    EXPECT_EQ(scaled.image_width, c.image_width) << c.skin << " at " << c.dpi;
    EXPECT_EQ(scaled.image_height, c.image_height) << c.skin << " at " << c.dpi;
    EXPECT_EQ(scaled.head_width, c.head) << c.skin << " at " << c.dpi;
    EXPECT_EQ(scaled.tail_width, c.tail) << c.skin << " at " << c.dpi;
    // All eight nine-cell numbers are compared, and skins that are not nine-cell expect 0 in each
    // of them.
    for (int cell : scaled.nine_cell) EXPECT_EQ(cell, c.cell) << c.skin << " at " << c.dpi;
  }
}

TEST_F(ShippedSkinScaleTest, NothingChangesAt96Dpi) {
  for (const char* id : {"frameborder", "bg", "bg2", "btnok", "btncancel", "checkbox", "closebtn", "progressbar",
                         "progressbg", "icon_notice"}) {
    const SkinSlicing slicing = Shipped(id);
    const SkinSlicing same = ScaleSlicing(slicing, kBaseDpi);
    EXPECT_EQ(same.image_width, slicing.image_width) << id;
    EXPECT_EQ(same.image_height, slicing.image_height) << id;
    EXPECT_EQ(same.head_width, slicing.head_width) << id;
    EXPECT_EQ(same.nine_cell, slicing.nine_cell) << id;
  }
}

TEST_F(ShippedSkinScaleTest, LargerDrawingsOfEveryPictureFitItsSkinsScaledSlicing) {
  // Drawings of another size would be resampled, and blurred, on every such screen.
  for (const auto& [id, skin] : GetSkinTable()) {
    // For every skin in the table, the PNG150 drawing stored under the skin's image id must match
    // its slicing at 144 dpi, and the PNG200 drawing must match it at 192 dpi.
    for (const auto& [type, dpi] : {std::pair{"PNG150", 144}, std::pair{"PNG200", 192}}) {
      const std::optional<std::pair<int, int>> size = ShippedPngSize(skin->image_id(), type);
      ASSERT_TRUE(size) << id << ": no " << type << " picture";
      const SkinSlicing scaled = ScaleSlicing(SlicingOf(*skin), dpi);
      EXPECT_EQ(*size, std::pair(scaled.image_width, scaled.image_height)) << id << " " << type;
    }
  }
}

TEST_F(ShippedSkinScaleTest, NineCellCornersKeepTheirSizeWhateverTheWindow) {
  // At 150 % the frame's corners are 38 pixels square in a 630 × 420 window; only the
  // edges and the middle grow with the window.
  const std::vector<SkinBlit> blits = PlanSkinBlits(ScaleSlicing(Shipped("frameborder"), 144), {0, 0, 630, 420}, 0);
  int corners = 0;
  for (const SkinBlit& blit : blits) {
    // Tiled blits are the edges and the centre, which stretch with the window. Each untiled blit
    // is a corner, copied pixel for pixel at 25 × 1.5 = 37.5, rounded to 38.
    if (blit.tiled) continue;
    EXPECT_EQ(blit.source.width, blit.dest.width);
    EXPECT_EQ(blit.source.height, blit.dest.height);
    EXPECT_EQ(blit.dest.width, 38);
    ++corners;
  }
  EXPECT_EQ(corners, 4);
}

class LayoutScaleTest : public ::testing::Test {
 protected:
  // Every control of the tree below `control`, in document order.
  static void Collect(const SWControlPtr& control, std::vector<SWControlPtr>& out) {
    out.push_back(control);
    if (!control->IsContainer()) return;
    for (const SWControlPtr& child : static_cast<const CSWContainer&>(*control).children()) Collect(child, out);
  }

  ShippedTables tables_;
  // This member is declared after tables_, so it is built after it, because members initialise in
  // declaration order.
  ParsedLayout dialog_{ShippedDialogLayout()};
};

TEST_F(LayoutScaleTest, EveryControlTakesTheScreensScaleAndReturnsExactly) {
  std::vector<SWControlPtr> controls;
  Collect(dialog_.view, controls);
  std::vector<SWRect> layout;
  for (const SWControlPtr& c : controls) layout.push_back(c->GetRect());
  // This keeps a layout that parsed to almost nothing from passing the loops below without
  // checking anything.
  ASSERT_GE(controls.size(), 15u);

  CSWLayoutScale scale(dialog_.view);
  // Back and forth between screens: no rounding may pile up.
  for (int dpi : {144, 120, 192, 144, 96}) {
    scale.Apply(dpi);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // Each result is compared with the original rectangle scaled once, so Apply must start from
      // the first layout every time. Stepping from scaled values would drift: 13 at 120 dpi is 16,
      // and 16 carried on to 144 gives 19, while 13 × 1.5 = 19.5 rounds to 20.
      EXPECT_EQ(controls[i]->GetRect(), ScaleRect(layout[i], dpi)) << "control " << i << " at " << dpi;
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->GetRect(), layout[i]) << i;
}

TEST_F(LayoutScaleTest, ScaledControlsAnswerTheMouseWhereTheyAreDrawn) {
  CSWLayoutScale(dialog_.view).Apply(144);
  SWResult result = 0;
  // The uninstall button's middle: (350, 240) at 100 %.
  dialog_.view->HandleMessage(kSWMouseMove, 0, LParamFromPoint(525, 360), result);
  dialog_.view->HandleMessage(kSWLButtonDown, 0, LParamFromPoint(525, 360), result);
  dialog_.view->HandleMessage(kSWLButtonUp, 0, LParamFromPoint(525, 360), result);
  // At 144 dpi the point is 350 × 1.5 = 525 and 240 × 1.5 = 360, and the move, press and release
  // together must send exactly one command, 1012.
  EXPECT_EQ(dialog_.host.commands, std::vector<int>{1012});
}

// Each pos is x, y, width and height at 100 %, so the boxes drawn at 144 dpi can be worked out by
// hand.
const char* kScaledControls = R"(<window width="200" height="100"><view pos="0,0,200,100">
  <checkbox id="9" pos="10,10,100,20" skin="checkbox" caption="keep" style="normal_text"/>
  <progressbar id="5" pos="10,50,100,4" skinbar="progressbar" skinbg="progressbg" progresspos="50"/>
</view></window>)";

TEST_F(LayoutScaleTest, CheckBoxAndProgressBarDrawTheirSkinsAtTheScreensSize) {
  ParsedLayout layout(kScaledControls);
  CSWLayoutScale(layout.view).Apply(144);
  RecordingCanvas canvas;
  canvas.dpi = 144;
  // The checkbox row is 20 × 1.5 = 30 tall, so the 24-pixel box sits (30 − 24) / 2 = 3 below the
  // row's top at 15, which gives y = 18.
  DrawControl(canvas, *layout.view, false);
  ASSERT_EQ(canvas.skins.size(), 3u);
  EXPECT_EQ(canvas.skins[0].box, (SWBox{15, 18, 24, 24}));  // the 16-pixel box, centred in 30
  EXPECT_EQ(canvas.skins[1].box, (SWBox{15, 75, 150, 6}));  // the track, as tall as its picture
  EXPECT_EQ(canvas.skins[2].box, (SWBox{15, 75, 75, 6}));   // the bar at 50 %
  ASSERT_EQ(canvas.texts.size(), 1u);
  // A gap of 3 pixels is 4.5 at this scale and rounds to 5, so the caption starts at 44.
  EXPECT_EQ(canvas.texts[0].box.x, 15 + 24 + 5);  // after the box and a gap of 4.5
}

}  // namespace
