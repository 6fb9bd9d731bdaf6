/*
 * Checks keyboard focus, key handling and screen-reader data on the shipped dialog, with a
 * checkbox 1013 added to the confirmation page. Pages are switched by showing and hiding the page
 * containers and control 1001, and CSWKeyboardFocus learns of each switch through Refresh. Page by
 * page, the tests check the focus order, where Tab and Shift+Tab move, which commands Enter,
 * Escape and Space send to the host, the redraws after a focus change, and the kinds, names and
 * values given to screen readers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "uninstall/tests/toolkit/toolkit_fakes.h"
#include "uninstall/toolkit/accessible_controls.h"
#include "uninstall/toolkit/keyboard_focus.h"

namespace {

std::vector<int> Ids(const std::vector<SWControlPtr>& controls) {
  std::vector<int> ids;
  for (const SWControlPtr& control : controls) ids.push_back(control->id());
  return ids;
}

// 0 stands for no focus, so the expected values can be plain ids.
int FocusedId(const CSWKeyboardFocus& keyboard) { return keyboard.focused() ? keyboard.focused()->id() : 0; }

// The shipped layout with the optional profiles box on the confirmation page.
std::string LayoutWithProfilesBox() {
  std::string layout = ShippedDialogLayout();
  const std::string page = "<div id=\"1010\" pos=\"0,0,400,260\">";
  // The checkbox is inserted right after the page's opening tag, which makes it the page's first
  // child, so it comes before 1011 and 1012 in the tab order.
  layout.insert(layout.find(page) + page.size(),
                "<checkbox id=\"1013\" pos=\"30,150,150,20\" skin=\"checkbox\" caption=\"profiles\"/>");
  return layout;
}

void ShowProgressPage(CSWView& view) {
  view.SetControlVisible(1010, false);
  view.SetControlVisible(1020, true);
  view.SetControlVisible(1001, false);
}

void ShowFinishPage(CSWView& view) {
  // This goes through the progress page first, so page 1010 ends up hidden, and then brings back
  // 1001, which the progress page hid.
  ShowProgressPage(view);
  view.SetControlVisible(1020, false);
  view.SetControlVisible(1030, true);
  view.SetControlVisible(1001, true);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void Press(unsigned key, bool shift = false, bool repeat = false) { keyboard_.OnKeyDown(key, shift, repeat); }

  ShippedTables tables_;
  ParsedLayout dialog_{LayoutWithProfilesBox()};
  // This member is declared after dialog_ because it is built on dialog_'s view, and members
  // initialise in declaration order.
  CSWKeyboardFocus keyboard_{*dialog_.view};
};

TEST_F(KeyboardTest, TabOrderIsDocumentOrderOfWhatIsShownAndEnabled) {
  const struct {
    const char* page;
    std::function<void(CSWView&)> show;
    std::vector<int> order;
  } cases[] = {
      {"confirmation", [](CSWView&) {}, {1001, 1013, 1011, 1012}},
      {"progress", ShowProgressPage, {}},
      {"finish", ShowFinishPage, {1001, 1031}},
      {"cancel disabled", [](CSWView& v) { FindControlById(v, 1011)->SetEnabled(0); }, {1001, 1013, 1012}},
  };
  for (const auto& c : cases) {
    // Each case parses its own dialog, so controls hidden or disabled in one case never carry over
    // into the next.
    ParsedLayout dialog(LayoutWithProfilesBox());
    c.show(*dialog.view);
    EXPECT_EQ(Ids(FocusOrder(*dialog.view)), c.order) << c.page;
  }
}

TEST_F(KeyboardTest, TabAndShiftTabWalkTheOrderAroundFromTheDefaultButton) {
  EXPECT_TRUE(keyboard_.Refresh());
  EXPECT_EQ(FocusedId(keyboard_), 1012);  // the page's default button starts with the focus
  const struct {
    bool shift;
    int focused;
  } steps[] = {{false, 1001}, {false, 1013}, {false, 1011}, {false, 1012}, {true, 1011},
               {true, 1013},  {true, 1001},  {true, 1012},  {true, 1011}};
  // Tab from the last control, 1012, wraps to 1001, and Shift+Tab from 1001 wraps back to 1012.
  for (const auto& step : steps) {
    Press(kSWKeyTab, step.shift);
    EXPECT_EQ(FocusedId(keyboard_), step.focused) << (step.shift ? "shift+tab" : "tab");
  }
  EXPECT_TRUE(dialog_.host.commands.empty());  // moving presses nothing
}

TEST_F(KeyboardTest, KeysPressWhatTheFocusAndThePageSay) {
  const struct {
    const char* what;
    int focus;  // 0: leave the focus to the page
    std::function<void(CSWView&)> page;
    unsigned key;
    std::vector<int> commands;
  } cases[] = {
      {"enter on the confirmation page", 0, [](CSWView&) {}, kSWKeyReturn, {1012}},
      // A focused cancel button takes Enter: it never reaches the uninstall button.
      {"enter on a focused cancel", 1011, [](CSWView&) {}, kSWKeyReturn, {1011}},
      {"enter on the focused box", 1013, [](CSWView&) {}, kSWKeyReturn, {1012}},
      {"enter on the finish page", 0, ShowFinishPage, kSWKeyReturn, {1031}},
      {"enter while removing", 0, ShowProgressPage, kSWKeyReturn, {}},
      {"esc on the confirmation page", 1011, [](CSWView&) {}, kSWKeyEscape, {1001}},
      {"esc on the finish page", 0, ShowFinishPage, kSWKeyEscape, {1001}},
      {"esc while removing", 0, ShowProgressPage, kSWKeyEscape, {}},
      {"space on a focused cancel", 1011, [](CSWView&) {}, kSWKeySpace, {1011}},
      {"space on the focused box", 1013, [](CSWView&) {}, kSWKeySpace, {1013}},
      {"another key", 1011, [](CSWView&) {}, 'A', {}},
  };
  for (const auto& c : cases) {
    ParsedLayout dialog(LayoutWithProfilesBox());
    CSWKeyboardFocus keyboard(*dialog.view);
    c.page(*dialog.view);
    keyboard.Refresh();
    // The page is switched before Refresh, so the focus starts on that page's default button;
    // SetFocus then moves it only for the cases that name a control.
    if (c.focus != 0) keyboard.SetFocus(FindControlById(*dialog.view, c.focus));
    keyboard.OnKeyDown(c.key, false, false);
    // A focused button takes Enter itself, but the box does not, so Enter on the box falls to the
    // default button 1012. Escape sends 1001 on the confirmation and finish pages, and on the
    // progress page no key sends anything.
    EXPECT_EQ(dialog.host.commands, c.commands) << c.what;
  }
}

TEST_F(KeyboardTest, SpaceFlipsTheBoxOncePerPressNotPerRepeat) {
  const SWControlPtr box = FindControlById(*dialog_.view, 1013);
  keyboard_.SetFocus(box);
  Press(kSWKeySpace);
  EXPECT_EQ(box->GetCheck(), 1);
  Press(kSWKeySpace, false, true);  // held down
  Press(kSWKeyReturn, false, true);
  EXPECT_EQ(box->GetCheck(), 1);
  Press(kSWKeySpace);
  EXPECT_EQ(box->GetCheck(), 0);
  // Only the two fresh presses reach the host: the repeated Space and Return send nothing and
  // leave the box as it was.
  EXPECT_EQ(dialog_.host.commands, (std::vector<int>{1013, 1013}));
  EXPECT_EQ(box->mouse_state(), kStateNormal);  // the keyboard leaves the mouse look alone
}

TEST_F(KeyboardTest, FocusFollowsThePages) {
  keyboard_.Refresh();
  // Tab from the default button 1012 wraps to 1001, the control that the progress page is about to
  // hide.
  Press(kSWKeyTab);
  ASSERT_EQ(FocusedId(keyboard_), 1001);
  ShowProgressPage(*dialog_.view);
  // Refresh reports a change here because the focused control has been hidden and the focus is
  // dropped.
  EXPECT_TRUE(keyboard_.Refresh());
  EXPECT_EQ(keyboard_.focused(), nullptr);  // nothing there takes the focus
  Press(kSWKeyTab);
  EXPECT_EQ(keyboard_.focused(), nullptr);
  ShowFinishPage(*dialog_.view);
  EXPECT_TRUE(keyboard_.Refresh());
  EXPECT_EQ(FocusedId(keyboard_), 1031);
  // A second Refresh with nothing new on the page reports no change.
  EXPECT_FALSE(keyboard_.Refresh());
}

TEST_F(KeyboardTest, FocusChangesRedrawBothControls) {
  keyboard_.Refresh();
  // Clearing first means that any dirty rectangle seen after the Tab comes from the focus moving
  // from 1012 to 1001.
  dialog_.view->ClearDirty();
  const int redraws = dialog_.host.redraws;
  Press(kSWKeyTab);
  const std::vector<SWRect>& dirty = dialog_.view->dirty_rects();
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), FindControlById(*dialog_.view, 1012)->GetRect()), dirty.end());
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), FindControlById(*dialog_.view, 1001)->GetRect()), dirty.end());
  EXPECT_GT(dialog_.host.redraws, redraws);
}

TEST_F(KeyboardTest, ReadersHearEachPagesControlsWithTheirNames) {
  const struct {
    const char* page;
    std::function<void(CSWView&)> show;
    std::vector<std::pair<SWAccessibleKind, std::wstring>> controls;
  } cases[] = {
      {"confirmation",
       [](CSWView&) {},
       {{SWAccessibleKind::kPushButton, L"关闭"},
        {SWAccessibleKind::kCheckBox, L"profiles"},
        {SWAccessibleKind::kStaticText, L"您确定需要卸载Zenkin主播吗？"},
        {SWAccessibleKind::kPushButton, L"取消"},
        {SWAccessibleKind::kPushButton, L"卸载"}}},
      {"progress",
       ShowProgressPage,
       {{SWAccessibleKind::kStaticText, L"卸载中..."}, {SWAccessibleKind::kProgressBar, L""}}},
      {"finish",
       ShowFinishPage,
       {{SWAccessibleKind::kPushButton, L"关闭"},
        {SWAccessibleKind::kStaticText, L"Zenkin主播已成功从您的电脑中卸载！"},
        {SWAccessibleKind::kPushButton, L"确定"}}},
  };
  for (const auto& c : cases) {
    ParsedLayout dialog(LayoutWithProfilesBox());
    c.show(*dialog.view);
    std::vector<std::pair<SWAccessibleKind, std::wstring>> heard;
    // Hidden controls are left out, so the progress page has only its text and its bar, and the
    // bar's name is empty. Static texts are heard even though they never take the focus.
    for (const SWControlPtr& control : AccessibleControls(*dialog.view)) {
      heard.emplace_back(AccessibleKind(*control), AccessibleName(*control));
    }
    EXPECT_EQ(heard, c.controls) << c.page;
  }
}

TEST_F(KeyboardTest, ProgressValueIsThePercentageTheBarShows) {
  const SWControlPtr bar = FindControlById(*dialog_.view, 1022);
  const struct {
    const char* position;
    const wchar_t* value;
  } cases[] = {{"0", L"0%"}, {"37", L"37%"}, {"100", L"100%"}, {"150", L"100%"}, {"-5", L"0%"}};
  for (const auto& c : cases) {
    // Positions above 100 read as 100% and negative ones read as 0%, the range the bar can show.
    bar->SetAttribute("progresspos", c.position);
    EXPECT_EQ(AccessibleValue(*bar), std::wstring(c.value)) << c.position;
  }
  // Controls that are not progress bars have no value at all, rather than an empty one.
  EXPECT_EQ(AccessibleValue(*FindControlById(*dialog_.view, 1012)), std::nullopt);
}

}  // namespace
