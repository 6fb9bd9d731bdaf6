// Every caption of the dialog's three pages shows whole, measured with GDI+ and the
// fonts that setup installs; a text too long for its box ends with "…".
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uninstall/tests/dialog/caption_canvas.h"
#include "uninstall/toolkit/layout_scale.h"
#include "uninstall/toolkit/resource_tables.h"
#include "uninstall/toolkit/win/gdiplus_drawing.h"
#include "uninstall/toolkit/window_layout.h"

namespace {

class CaptionFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh view loaded from layout 1001 and stops at once if the layout cannot
    // be read.
    ASSERT_TRUE(LoadWindowLayout(1001, frame_, *view_));
    // The scale keeps the same shared view, so each Apply in PageCaptions resizes the controls
    // that DrawControl then draws.
    layout_scale_ = std::make_unique<CSWLayoutScale>(view_);
  }

  // The captions of one page as it is drawn on a screen of `dpi`; on the progress page
  // also its other texts.
  std::vector<Caption> PageCaptions(int page, const std::wstring& progress_text = {}, int dpi = kBaseDpi) {
    // Only the requested page is left visible, so the canvas records that page's captions alone.
    for (int id : {1010, 1020, 1030}) view_->SetControlVisible(id, id == page);
    // A text that is set stays on control 1021 for later calls in the same test; an empty argument
    // leaves it unchanged.
    if (!progress_text.empty()) view_->SetControlText(1021, progress_text);
    layout_scale_->Apply(dpi);
    CaptionCanvas canvas(dpi);
    DrawControl(canvas, *view_, false);
    return canvas.captions;
  }

  // The bitmap only gives graphics_ a surface; FitStyledText uses graphics_ to measure, and
  // nothing drawn on it is checked.
  Gdiplus::Bitmap surface_{420, 280, PixelFormat32bppPARGB};
  Gdiplus::Graphics graphics_{&surface_};
  CSWWindowFrame frame_;
  std::shared_ptr<CSWView> view_ = std::make_shared<CSWView>();
  std::unique_ptr<CSWLayoutScale> layout_scale_;
};

TEST_F(CaptionFitTest, EveryCaptionOfThePagesShowsWhole) {
  const std::vector<std::pair<int, std::wstring>> pages = {
      {1010, L""},
      {1020, GetResString(L"uninstallprocress") + L" 100%"},
      {1020, GetResString(L"startfailed")},
      {1030, L""},
  };
  int checked = 0;
  for (const auto& [page, progress_text] : pages) {
    for (const Caption& caption : PageCaptions(page, progress_text)) {
      for (int state : {0, 1}) {  // normal and hovered, which may be bolder
        // A caption shows whole when fitting it returns the text unchanged, with no ellipsis.
        EXPECT_EQ(FitStyledText(state, caption.box, *caption.style, graphics_, caption.text), caption.text)
            << "page " << page << ", box at " << caption.box.x << "," << caption.box.y << " width "
            << caption.box.width;
      }
      ++checked;
    }
  }
  // This guards against the test passing with nothing checked; it counts captions, not caption and
  // state pairs.
  EXPECT_GE(checked, 7) << "captions missing from the drawing";
}

TEST_F(CaptionFitTest, EveryCaptionShowsWholeOnLargerScreens) {
  // Each DPI is passed both to the layout scale and to the measurement, so boxes and fonts grow
  // together; this loop leaves out the "startfailed" text.
  for (int dpi : {120, 144, 168, 192}) {
    for (const auto& [page, progress_text] : std::vector<std::pair<int, std::wstring>>{
             {1010, L""}, {1020, GetResString(L"uninstallprocress") + L" 100%"}, {1030, L""}}) {
      for (const Caption& caption : PageCaptions(page, progress_text, dpi)) {
        for (int state : {0, 1}) {
          EXPECT_EQ(FitStyledText(state, caption.box, *caption.style, graphics_, caption.text, dpi), caption.text)
              << dpi << " DPI, page " << page << ", box at " << caption.box.x << "," << caption.box.y;
        }
      }
    }
  }
}

TEST_F(CaptionFitTest, ATextTooLongForItsBoxEndsWithAnEllipsis) {
  // at(0) throws if the confirmation page drew no caption.
  const Caption confirm = PageCaptions(1010).at(0);
  const std::wstring text = confirm.text + confirm.text + confirm.text;

  const std::wstring shown = FitStyledText(0, confirm.box, *confirm.style, graphics_, text);

  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), L'\u2026');
  EXPECT_LT(shown.size(), text.size());
  // Everything before the ellipsis is a prefix of the long text.
  EXPECT_EQ(text.compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0);
  // Fitting the shortened text again leaves it unchanged, so the ellipsis result fits its own box.
  EXPECT_EQ(FitStyledText(0, confirm.box, *confirm.style, graphics_, shown), shown);
}

}  // namespace
