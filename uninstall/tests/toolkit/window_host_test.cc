// The window host under Wine and Xvfb, driven in-process from its own modal loop: the
// tooltip, the hosted edit window and dragging the window by its background.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uninstall/tests/dialog/dialog_script.h"
#include "uninstall/tests/dialog/program_environment.h"
#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/sw_edit.h"
#include "uninstall/toolkit/win/sw_window_imlp.h"

namespace {

// Registers the program environment with gtest during static initialisation; the pointer is kept
// only so that the call runs.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Positions are left, top, width, height. The tests locate controls 11 to 17 by id. Button 17 is
// disabled in the drag test, and container 20 starts hidden with edit 21 inside it.
constexpr char kLayout[] = R"(<window width="420" height="280">
  <view pos="0,0,420,280" skinbg="bg">
    <button id="11" pos="10,10,90,30" skin="btnok" tip="button tip"/>
    <text id="12" pos="110,10,80,30" caption="words" style="middletext" tip="text tip"/>
    <img id="13" pos="10,50,66,66" skin="icon_notice"/>
    <link id="14" pos="110,50,60,20" caption="link" style="middletext"/>
    <checkbox id="15" pos="180,50,80,20" skin="checkbox"/>
    <text pos="10,130,60,20" caption="no id" style="middletext" tip="never shown"/>
    <edit id="16" pos="110,130,150,30" caption="start"/>
    <button id="17" pos="300,50,90,30" skin="btnok"/>
    <div id="20" pos="10,200,300,40" visible="false">
      <edit id="21" pos="100,5,150,30"/>
    </div>
  </view>
</window>)";

// Compared exactly against wparam, so every other system command still reaches the base window.
constexpr UINT_PTR kDragCommand = 0xF012;  // SC_MOVE | HTCAPTION

// A hosted window on kLayout that records what the toolkit tells its owner and takes
// the drag command itself, so that no system move loop starts.
class CProbeWindow : public CSWindowImlp<CProbeWindow> {
 public:
  // Whatever id and type are asked for, the reader returns kLayout.
  CProbeWindow() : CSWindowImlp(1) {
    set_layout_reader([](int, const char*) { return std::optional<std::string>(kLayout); });
  }

  // Commands and notifications are recorded before forwarding, so the base window still handles
  // them. Only the drag command is answered here, with 0.
  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_SYSCOMMAND && wparam == kDragCommand) {
      ++drags;
      result = 0;
      return true;
    }
    if (message == WM_COMMAND) commands.push_back(LOWORD(wparam));
    // For WM_NOTIFY, lparam points at an NMHDR. Only its code is kept, so the vector compares
    // directly with the toolkit's notify codes.
    if (message == WM_NOTIFY) notifications.push_back(reinterpret_cast<const NMHDR*>(lparam)->code);
    return CSWindowImlp::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
  }

  // The control's rectangle in screen coordinates.
  RECT ScreenRect(int id) {
    // The control's rectangle is in window coordinates. The lookup is dereferenced, so `id` must
    // name a control in the layout.
    const SWRect r = FindControlById(view(), id)->GetRect();
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Maps both corners from the window's client area to the screen in one call.
    MapWindowPoints(window(), nullptr, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // Puts the real pointer over window point (x, y) and tells the window, as the system
  // would once the pointer moved.
  void PointAt(int x, int y) {
    POINT screen{x, y};
    ClientToScreen(window(), &screen);
    // The move message is also sent directly, so the window has handled it by the time PointAt
    // returns.
    SetCursorPos(screen.x, screen.y);
    SendMessageW(window(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }

  int drags = 0;
  std::vector<int> commands;
  std::vector<int> notifications;
};

// Search state handed to CollectOwned through the LPARAM. `match` is borrowed and must outlive the
// enumeration.
struct OwnedSearch {
  HWND owner;
  const std::function<bool(HWND)>* match;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<OwnedSearch*>(data);
  // A window counts only when its owner is exactly `owner`. Returning TRUE keeps the enumeration
  // going over every window of the thread.
  if (GetWindow(hwnd, GW_OWNER) == search->owner && (*search->match)(hwnd)) search->found.push_back(hwnd);
  return TRUE;
}

// The windows of this thread that `owner` owns and that satisfy `match`.
std::vector<HWND> OwnedWindows(HWND owner, const std::function<bool(HWND)>& match) {
  OwnedSearch search{owner, &match, {}};
  // EnumThreadWindows visits only the thread's non-child windows, so owned popups are found and
  // child controls are not.
  EnumThreadWindows(GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  // Class names longer than 63 characters come back truncated; the classes compared here are
  // shorter.
  GetClassNameW(hwnd, name, 64);
  return name;
}

HWND TooltipOf(HWND owner) {
  const std::vector<HWND> tips = OwnedWindows(owner, [](HWND w) { return ClassOf(w) == TOOLTIPS_CLASSW; });
  // Null unless exactly one tooltip is owned, so a second tooltip fails the test instead of one
  // being picked.
  return tips.size() == 1 ? tips.front() : nullptr;
}

std::wstring ToolText(HWND tooltip, HWND owner) {
  wchar_t text[80] = {};
  TTTOOLINFOW tool{};
  // The tool is looked up with the owner window as both its hwnd and its id. The buffer holds 80
  // characters including the terminator, and that count goes in wParam.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(owner);
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// The system edit window hosted for the control `id`: the only edit child of a popup
// owned by the window whose rectangle matches the control's inset one at `dpi`.
HWND EditWindowOf(CProbeWindow& window, int id, int dpi = kBaseDpi) {
  const RECT control = window.ScreenRect(id);
  // Insets of 5, 4, 5 and 2 base-DPI pixels on the left, top, right and bottom, each scaled to
  // `dpi`. At base DPI the 150-wide control 16 gives a 140-wide edit window.
  const RECT inset{control.left + ScaleLength(5, dpi), control.top + ScaleLength(4, dpi),
                   control.right - ScaleLength(5, dpi), control.bottom - ScaleLength(2, dpi)};
  // Every owned window is a candidate. Only one that has an Edit child and exactly the inset
  // rectangle matches, which tells the popups of edits 16 and 21 apart.
  for (HWND popup : OwnedWindows(window.window(), [](HWND) { return true; })) {
    RECT r{};
    GetWindowRect(popup, &r);
    HWND edit = FindWindowExW(popup, nullptr, L"Edit", nullptr);
    if (edit != nullptr && EqualRect(&r, &inset)) return edit;
  }
  return nullptr;
}

// A step that waits until `condition` holds, failing after about two seconds.
DialogScript::Step Await(const char* what, std::function<bool()> condition) {
  // `ticks` lives in the mutable lambda and counts the calls that found the condition false. On
  // the 200th such call the step reports a failure and returns true, so the script goes on instead
  // of waiting for ever.
  return [what, condition = std::move(condition), ticks = 0]() mutable {
    if (condition()) return true;
    if (++ticks < 200) return false;
    ADD_FAILURE() << "timed out waiting for " << what;
    return true;
  };
}

DialogScript::Step Do(std::function<void()> action) {
  // Finishes on its first call, so each action runs exactly once.
  return [action = std::move(action)] {
    action();
    return true;
  };
}

// Control centres in window coordinates.
constexpr POINT kButton{55, 25};
// Centre of text 12, which sits at 110,10 and is 80 by 30: 110 + 40 and 10 + 15.
constexpr POINT kText{150, 25};
// Inside the 420 by 280 view and clear of every control, including hidden container 20, which ends
// at x 310.
constexpr POINT kBackground{350, 200};

TEST(WindowHostTest, TooltipShowsTheHoveredControlsTipAndHidesWhenThePointerLeaves) {
  CProbeWindow window;
  HWND tooltip = nullptr;
  auto shown = [&] { return tooltip != nullptr && IsWindowVisible(tooltip) != FALSE; };
  DialogScript script({
      Await("the window", [&] { return IsWindowVisible(window.window()) != FALSE; }),
      Do([&] {
        // Looked up only once the window is visible; the test needs exactly one tooltip owned by
        // the window.
        tooltip = TooltipOf(window.window());
        ASSERT_NE(tooltip, nullptr);
        EXPECT_FALSE(shown());
        // The tip shows some time after the hover, which is why an Await follows.
        window.PointAt(kButton.x, kButton.y);
      }),
      Await("the button's tip", shown),
      Do([&] {
        EXPECT_EQ(ToolText(tooltip, window.window()), L"button tip");
        window.PointAt(kText.x, kText.y);
        // Moving from one control to another switches the tip's text at once, with no wait in
        // between.
        EXPECT_EQ(ToolText(tooltip, window.window()), L"text tip");
        window.PointAt(kBackground.x, kBackground.y);
      }),
      Await("the tip to hide over the background", [&] { return !shown(); }),
      Do([&] { window.PointAt(kText.x, kText.y); }),
      Await("the text's tip", shown),
      Do([&] {
        EXPECT_EQ(ToolText(tooltip, window.window()), L"text tip");
        // The real pointer leaves as well, so later position checks do not place it over the
        // window.
        SetCursorPos(0, 0);
        // The leave message is sent by hand instead of waiting for the system's own leave
        // tracking.
        SendMessageW(window.window(), WM_MOUSELEAVE, 0, 0);
      }),
      Await("the tip to hide once the pointer left the window", [&] { return !shown(); }),
      Do([&] { window.EndModal(0); }),
  });
  // The script's steps are driven from inside this modal loop, and the last step ends it.
  window.DoModal();
  // next_step names the first step that did not finish, for the failure message.
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
}

TEST(WindowHostTest, HostedEditFollowsItsControlAndCarriesTheTypedText) {
  CProbeWindow window;
  SWControlPtr control;
  HWND edit = nullptr;
  // In kLayout, control 16 is an edit, which is what makes this cast valid.
  auto edit_control = [&]() -> CSWEdit& { return static_cast<CSWEdit&>(*control); };
  DialogScript script({
      Await("the window", [&] { return IsWindowVisible(window.window()) != FALSE; }),
      Do([&] {
        // Held past the end of the window for the final text check.
        control = FindControlById(window.view(), 16);
        edit = EditWindowOf(window, 16);
        ASSERT_NE(edit, nullptr) << "no edit window over the control's place";
        EXPECT_TRUE(IsWindowVisible(edit));
        EXPECT_EQ(control->GetText(), L"start");

        // Inside a hidden container the edit window is hidden, and shows with it.
        HWND hidden = EditWindowOf(window, 21);
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(IsWindowVisible(hidden));
        window.view().SetControlVisible(20, true);
        EXPECT_TRUE(IsWindowVisible(hidden));
        window.view().SetControlVisible(16, false);
        EXPECT_FALSE(IsWindowVisible(edit));
        window.view().SetControlVisible(16, true);
        EXPECT_TRUE(IsWindowVisible(edit));

        window.notifications.clear();
        SetFocus(edit);
        EXPECT_TRUE(edit_control().focused());
        // Focus on the system edit marks the control as focused and yields exactly one
        // notification, a redraw request.
        EXPECT_EQ(window.notifications, std::vector<int>{kSWNotifyInvalidate});

        // Puts the caret after the five characters of "start", so the typed characters append:
        // start + ed = started.
        SendMessageW(edit, EM_SETSEL, 5, 5);
        for (wchar_t c : std::wstring(L"ed")) SendMessageW(edit, WM_CHAR, c, 0);
        EXPECT_EQ(control->GetText(), L"started");
        window.notifications.clear();
        // Return in the system edit reaches the owner as a key-down notification.
        SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(window.notifications, std::vector<int>{kSWNotifyKeyDown});

        window.notifications.clear();
        SetFocus(window.window());
        EXPECT_FALSE(edit_control().focused());
        // Losing focus reports focus-lost first and the redraw request second, in that order.
        EXPECT_EQ(window.notifications, (std::vector<int>{kSWNotifyFocusLost, kSWNotifyInvalidate}));

        // Text set through the view reaches the system edit window.
        window.view().SetControlText(16, L"replaced");
        wchar_t shown[32] = {};
        GetWindowTextW(edit, shown, 32);
        EXPECT_STREQ(shown, L"replaced");

        // Moving the window takes the edit window along.
        RECT before{};
        GetWindowRect(window.window(), &before);
        SetWindowPos(window.window(), nullptr, before.left + 30, before.top + 20, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // EditWindowOf works out the control's screen rectangle again, so getting the same window
        // back means the popup moved by the same 30,20 offset.
        EXPECT_EQ(EditWindowOf(window, 16), edit);

        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        // Selects everything first, so the text becomes exactly "typed".
        for (wchar_t c : std::wstring(L"typed")) SendMessageW(edit, WM_CHAR, c, 0);
        // The modal loop ends with the typed text still in place, for the checks after DoModal.
        window.EndModal(0);
      }),
  });
  window.DoModal();
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  // The system edit window is destroyed together with the dialog.
  EXPECT_FALSE(IsWindow(edit));
  ASSERT_NE(control, nullptr);
  // What was typed outlives the window, for whoever reads it once the dialog is over.
  EXPECT_EQ(control->GetText(), L"typed");
}

TEST(WindowHostTest, HostedEditTakesTheScaleOfTheWindowsScreen) {
  CProbeWindow window;
  DialogScript script({
      Await("the window", [&] { return IsWindowVisible(window.window()) != FALSE; }),
      Do([&] {
        // Goes to 144 and then back to the starting DPI, so both a change and a return are
        // checked.
        const int first_dpi = window.dpi();
        for (const int dpi : {144, first_dpi}) {
          // The suggested rectangle is the 420 by 280 layout scaled to the new DPI and placed at
          // 50,40.
          RECT suggested{50, 40, 50 + ScaleLength(420, dpi), 40 + ScaleLength(280, dpi)};
          SendMessageW(window.window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
          // The edit window's place is checked with insets scaled to the new DPI as well.
          HWND edit = EditWindowOf(window, 16, dpi);
          ASSERT_NE(edit, nullptr) << "no edit window over the control's place at " << dpi;
          LOGFONTW font{};
          GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(font), &font);
          // LOGFONT stores a character height as a negative number; here it must equal 12 base
          // pixels scaled to `dpi`.
          EXPECT_EQ(font.lfHeight, -ScaleLength(12, dpi)) << dpi;
        }
        window.EndModal(0);
      }),
  });
  window.DoModal();
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
}

TEST(WindowHostTest, PressOnAnythingButAClickableControlDragsTheWindow) {
  // Points are in window coordinates. 112,145 lies in the edit's 5-pixel left inset, beside the
  // system edit window, and 345,65 lies on button 17.
  const struct {
    const char* where;
    POINT point;
    bool drags;
    int command;  // reported by the release that follows a press without drag; 0 for none
  } cases[] = {
      {"button", kButton, false, 11},
      {"link", {140, 60}, false, 14},
      {"check box", {220, 60}, false, 15},
      {"text", kText, true, 0},
      {"image", {40, 80}, true, 0},
      {"text without id", {30, 140}, true, 0},
      {"edit border", {112, 145}, true, 0},
      {"background", kBackground, true, 0},
      {"disabled button", {345, 65}, true, 0},
  };
  CProbeWindow window;
  DialogScript script({
      Await("the window", [&] { return IsWindowVisible(window.window()) != FALSE; }),
      Do([&] {
        // Disabling button 17 makes a press on it drag, as the last case expects.
        FindControlById(window.view(), 17)->SetEnabled(0);
        for (const auto& c : cases) {
          window.drags = 0;
          window.commands.clear();
          const LPARAM point = MAKELPARAM(c.point.x, c.point.y);
          // A move comes first, as with a real pointer, so the press lands where the window last
          // saw the pointer.
          SendMessageW(window.window(), WM_MOUSEMOVE, 0, point);
          SendMessageW(window.window(), WM_LBUTTONDOWN, MK_LBUTTON, point);
          // A drag's own loop takes the release.
          if (window.drags == 0) SendMessageW(window.window(), WM_LBUTTONUP, 0, point);
          EXPECT_EQ(window.drags, c.drags ? 1 : 0) << c.where;
          // A press that dragged reports no command at all.
          const std::vector<int> expected = c.command != 0 ? std::vector<int>{c.command} : std::vector<int>{};
          EXPECT_EQ(window.commands, expected) << c.where;
        }
        window.EndModal(0);
      }),
  });
  window.DoModal();
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
}

}  // namespace
