// The dialog without a mouse: keys sent as messages, the screen readers' tree read
// through the system's accessibility calls, and the motion setting.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uninstall/src/uninstall_main_dlg.h"
#include "uninstall/tests/dialog/dialog_script.h"
#include "uninstall/tests/dialog/fake_install.h"
#include "uninstall/tests/dialog/program_environment.h"
#include "uninstall/toolkit/win/focus_cue.h"

namespace {

// Registers the environment once for every test in this binary; gtest takes ownership. The pointer
// exists only so the call runs during static initialisation.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Returns 0 when there is no keyboard handler or nothing has focus.
int FocusedId(const CSWindowHost& host) {
  return host.keyboard() != nullptr && host.keyboard()->focused() ? host.keyboard()->focused()->id() : 0;
}

// A VT_I4 child id needs no VariantClear; CHILDID_SELF addresses the object itself rather than a
// child.
VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// One accessible element as a reader hears it.
struct Heard {
  std::wstring name;
  LONG role;
  LONG state;
  // The defaulted comparison covers all three fields, so EXPECT_EQ can compare whole vectors of
  // elements.
  bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{" << ::testing::PrintToString(h.name) << ", role " << h.role << ", state 0x" << std::hex << h.state
             << std::dec << "}";
}

// The client object of `window`, as a screen reader gets it.
class ReaderView {
 public:
  // On failure object_ stays null and result_ keeps the error, so Ok() reports false.
  explicit ReaderView(HWND window) {
    result_ = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object_));
  }
  ~ReaderView() {
    if (object_ != nullptr) object_->Release();
  }
  ReaderView(const ReaderView&) = delete;
  ReaderView& operator=(const ReaderView&) = delete;

  [[nodiscard]] bool Ok() const { return SUCCEEDED(result_) && object_ != nullptr; }
  IAccessible* operator->() const { return object_; }

  // Every child through AccessibleChildren, the way readers walk a tree.
  [[nodiscard]] std::vector<Heard> Children() const {
    // AccessibleChildren may return fewer children than the count; the loop uses got, the number
    // actually returned.
    LONG count = 0;
    object_->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    // The call is skipped for zero children, where data() of the empty vector may be null.
    if (count > 0) AccessibleChildren(object_, 0, count, children.data(), &got);
    std::vector<Heard> heard;
    for (LONG i = 0; i < got; ++i) {
      VARIANT& child = children[static_cast<std::size_t>(i)];
      EXPECT_EQ(child.vt, VT_I4) << "child " << i << " is a simple element";
      // A child that is not VT_I4 is looked up as id -1, so the comparison fails; VariantClear
      // releases a child that came back as an object.
      heard.push_back(Element(child.vt == VT_I4 ? child.lVal : -1));
      VariantClear(&child);
    }
    return heard;
  }
  // A query that fails leaves its field at "" or 0; role and state are read from lVal on the
  // assumption that they are VT_I4.
  [[nodiscard]] Heard Element(LONG id) const {
    Heard heard{L"", 0, 0};
    BSTR name = nullptr;
    if (object_->get_accName(Child(id), &name) == S_OK && name != nullptr) heard.name = name;
    SysFreeString(name);
    VARIANT role;
    if (object_->get_accRole(Child(id), &role) == S_OK) heard.role = role.lVal;
    VARIANT state;
    if (object_->get_accState(Child(id), &state) == S_OK) heard.state = state.lVal;
    return heard;
  }
  [[nodiscard]] std::wstring Value(LONG id) const {
    BSTR value = nullptr;
    std::wstring text;
    if (object_->get_accValue(Child(id), &value) == S_OK && value != nullptr) text = value;
    SysFreeString(value);
    return text;
  }

 private:
  HRESULT result_ = E_FAIL;
  IAccessible* object_ = nullptr;
};

// kFocused includes the focusable bit, matching what a focused button reports.
constexpr LONG kFocusable = STATE_SYSTEM_FOCUSABLE;
constexpr LONG kFocused = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;
constexpr LONG kReadOnly = STATE_SYSTEM_READONLY;

// Events the window raises, recorded as they come (out of context: through this
// thread's message loop).
class EventLog {
 public:
  // The callback is a static function with no context argument, so it reaches the log through
  // running_; only one EventLog can record at a time. The range from SHOW to VALUECHANGE also
  // takes in the focus and name-change events checked below.
  EventLog() {
    running_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, &EventLog::OnEvent,
                            GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ~EventLog() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    // Clearing running_ keeps a late callback from writing into a destroyed log.
    running_ = nullptr;
  }
  [[nodiscard]] bool Saw(DWORD event, LONG child) const {
    for (const auto& [e, c] : events_) {
      if (e == event && c == child) return true;
    }
    return false;
  }
  void Clear() { events_.clear(); }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    // Only events on the client object are kept, as (event, child id) pairs.
    if (running_ != nullptr && object == OBJID_CLIENT) running_->events_.emplace_back(event, child);
  }
  static inline EventLog* running_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<std::pair<DWORD, LONG>> events_;
};

class DialogAccessTest : public ::testing::Test {
 protected:
  // Counts each start before handing over to the real starter, so a test can tell whether removal
  // began.
  CUnInstallMainDlg::WorkerStarter CountedWorker() {
    return [this](CUninstall& worker) {
      ++starts_;
      return StartWorkerThread(worker);
    };
  }
  FakeInstall install_;
  int starts_ = 0;
};

bool Shown(CSWindowHost& host) { return IsWindowVisible(host.window()) != FALSE; }

TEST_F(DialogAccessTest, KeysLeaveTheConfirmationPageWithoutRemovingAnything) {
  const struct {
    const char* keys;
    std::function<void(HWND)> press;
    int result;
  } cases[] = {
      {"esc", [](HWND w) { PressKey(w, VK_ESCAPE); }, kResultCloseButton},
      // Enter on the focused cancel button cancels: it does not reach the default button.
      {"shift+tab, enter",
       [](HWND w) {
         PressKey(w, VK_TAB, true);
         PressKey(w, VK_RETURN);
       },
       kResultCancel},
      {"shift+tab, space",
       [](HWND w) {
         PressKey(w, VK_TAB, true);
         PressKey(w, VK_SPACE);
       },
       kResultCancel},
      {"tab, space",
       [](HWND w) {
         PressKey(w, VK_TAB);
         PressKey(w, VK_SPACE);
       },
       kResultCloseButton},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh dialog, so no focus or page state carries over between cases.
    CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 10);
    dialog.set_animation_frame_ms(0);
    DialogScript script({
        [&] { return Shown(dialog); },
        [&] {
          c.press(dialog.window());
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.keys;
  }
  // No case started the worker, and the installed file is still there.
  EXPECT_EQ(starts_, 0);
  EXPECT_TRUE(install_.Has("app.dll"));
}

TEST_F(DialogAccessTest, EnterRemovesThenFinishesAndEscWaitsWhileRemoving) {
  CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 1);
  dialog.set_animation_frame_ms(0);
  DialogScript script({
      [&] { return Shown(dialog); },
      [&] {
        // The uninstall button 1012 starts with the focus, so Enter reaches it.
        EXPECT_EQ(FocusedId(dialog), 1012);
        PressKey(dialog.window(), VK_RETURN);
        EXPECT_TRUE(dialog.uninstalling());
        PressKey(dialog.window(), VK_ESCAPE);  // the close button is hidden: nothing to do
        PressKey(dialog.window(), VK_TAB);
        return true;
      },
      [&] {
        // Returning false keeps this step waiting until removal has finished.
        if (!dialog.finished()) return false;
        return true;
      },
      [&] {
        EXPECT_EQ(FocusedId(dialog), 1031);  // the focus went to the new page's default
        PressKey(dialog.window(), VK_RETURN);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kResultFinished);
  // next_step() names the step at which the script stopped.
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  EXPECT_EQ(starts_, 1);
  EXPECT_FALSE(install_.Has("app.dll"));
}

// Whether the dotted cue shows on `control`'s top cue line: pixels there changed from
// `before`.
int ChangedCuePixels(const CSWindowHost& host, const SWRect& control, const std::vector<std::uint32_t>& before) {
  int changed = 0;
  const int y = control.top + kFocusCueInset;
  for (int x = control.left + kFocusCueInset; x < control.right - kFocusCueInset; ++x) {
    if (host.SurfacePixel(x, y) != before[static_cast<std::size_t>(x - control.left)]) ++changed;
  }
  return changed;
}

// Records the full width of the row so that its indices line up with the ones ChangedCuePixels
// uses.
std::vector<std::uint32_t> CueRow(const CSWindowHost& host, const SWRect& control) {
  std::vector<std::uint32_t> row;
  for (int x = control.left; x < control.right; ++x) row.push_back(host.SurfacePixel(x, control.top + kFocusCueInset));
  return row;
}

// A user setting changed for one test and put back.
class SystemFlag {
 public:
  // Reads the current setting into before_ and then sets the new one; the destructor puts back the
  // value that was read.
  SystemFlag(UINT get, UINT set, bool on) : set_(set) {
    SystemParametersInfoW(get, 0, &before_, 0);
    Set(on ? TRUE : FALSE);
  }
  ~SystemFlag() { Set(before_); }
  SystemFlag(const SystemFlag&) = delete;
  SystemFlag& operator=(const SystemFlag&) = delete;

 private:
  void Set(BOOL on) const {
    // These set actions take the flag itself in pvParam rather than a pointer to it. The last
    // argument 0 neither saves the change to the profile nor broadcasts it.
    SystemParametersInfoW(set_, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(on)), 0);
  }
  UINT set_;
  BOOL before_ = FALSE;
};

TEST_F(DialogAccessTest, FocusCueShowsOnceAKeyWasPressedOrAlwaysWhenTheUserAsks) {
  for (const bool always : {false, true}) {
    SystemFlag cues(SPI_GETKEYBOARDCUES, SPI_SETKEYBOARDCUES, always);
    CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 10);
    dialog.set_animation_frame_ms(0);
    SWRect close, uninstall;
    std::vector<std::uint32_t> close_row, uninstall_row;
    DialogScript script({
        [&] { return Shown(dialog); },
        [&] {
          close = FindControlById(dialog.view(), 1001)->GetRect();
          uninstall = FindControlById(dialog.view(), 1012)->GetRect();
          EXPECT_EQ(FocusedId(dialog), 1012) << always;
          // Before any key: the rows as the mouse user sees them, cue or not.
          SendMessageW(dialog.window(), kRedrawMessage, 0, 0);
          close_row = CueRow(dialog, close);
          uninstall_row = CueRow(dialog, uninstall);
          PressKey(dialog.window(), VK_TAB);
          return true;
        },
        [&] {
          EXPECT_EQ(FocusedId(dialog), 1001) << always;
          // More than four changed pixels counts as a drawn cue, which tolerates stray pixel
          // differences.
          EXPECT_GT(ChangedCuePixels(dialog, close, close_row), 4) << always;
          // Without the setting the default button never showed a cue; with it, its
          // cue went with the focus.
          EXPECT_EQ(ChangedCuePixels(dialog, uninstall, uninstall_row) > 4, always) << always;
          // WM_CLOSE ends the dialog with kCloseResult, unlike Escape, which gives
          // kResultCloseButton.
          SendMessageW(dialog.window(), WM_CLOSE, 0, 0);
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), kCloseResult) << always;
    EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  }
}

TEST_F(DialogAccessTest, ReadersHearEveryPageAndPressItsButtons) {
  CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 1);
  dialog.set_animation_frame_ms(0);
  // Created before DoModal, so the events raised while the dialog runs are recorded.
  EventLog events;
  DialogScript script({
      [&] { return Shown(dialog); },
      [&] {
        ReaderView reader(dialog.window());
        EXPECT_TRUE(reader.Ok());
        if (!reader.Ok()) return true;
        // The keyboard focus is on the dialog window itself; the buttons are children of its
        // accessible object, not windows.
        EXPECT_EQ(GetFocus(), dialog.window());
        EXPECT_EQ(reader.Element(CHILDID_SELF), (Heard{L"Zenkin主播卸载", ROLE_SYSTEM_DIALOG, kFocusable}));
        // Children are numbered from 1 in this order, and the ids used below (1 close, 4
        // uninstall) follow it.
        EXPECT_EQ(reader.Children(), (std::vector<Heard>{
                                         {L"关闭", ROLE_SYSTEM_PUSHBUTTON, kFocusable},
                                         {L"您确定需要卸载Zenkin主播吗？", ROLE_SYSTEM_STATICTEXT, kReadOnly},
                                         {L"取消", ROLE_SYSTEM_PUSHBUTTON, kFocusable},
                                         {L"卸载", ROLE_SYSTEM_PUSHBUTTON, kFocused},
                                     }));
        LONG left = 0, top = 0, width = 0, height = 0;
        EXPECT_EQ(reader->accLocation(&left, &top, &width, &height, Child(1)), S_OK);
        RECT window{};
        GetWindowRect(dialog.window(), &window);
        EXPECT_EQ((std::vector<LONG>{left, top, width, height}),
                  (std::vector<LONG>{window.left + 380, window.top + 10, 30, 30}));
        VARIANT hit;
        EXPECT_EQ(reader->accHitTest(window.left + 350, window.top + 240, &hit), S_OK);
        // The hit point lands on child 4, the uninstall button; only lVal is checked.
        EXPECT_EQ(hit.lVal, 4);
        // Clearing here leaves only the events raised from the moment removal starts.
        events.Clear();
        EXPECT_EQ(reader->accDoDefaultAction(Child(4)), S_OK);
        EXPECT_TRUE(dialog.uninstalling());
        return true;
      },
      [&] {
        // Waits for at least five ticks so that the progress page is up; if removal has already
        // finished, the step passes without checking.
        if (dialog.tick_count() < 5 || dialog.finished()) return dialog.finished();
        ReaderView reader(dialog.window());
        const std::vector<Heard> heard = reader.Children();
        EXPECT_EQ(heard.size(), 2u);
        // Stops here rather than index past a short list.
        if (heard.size() != 2) return true;
        EXPECT_EQ(heard[0].role, ROLE_SYSTEM_STATICTEXT);
        EXPECT_EQ(heard[0].name.rfind(L"卸载中... ", 0), 0u);
        EXPECT_EQ(heard[1], (Heard{L"", ROLE_SYSTEM_PROGRESSBAR, kReadOnly}));
        const std::wstring value = reader.Value(2);
        EXPECT_EQ(heard[0].name, L"卸载中... " + value);  // the text says what the bar holds
        // The bar (child 2) appeared and changed value, and the text (child 1) changed its name.
        EXPECT_TRUE(events.Saw(EVENT_OBJECT_SHOW, 2));
        EXPECT_TRUE(events.Saw(EVENT_OBJECT_VALUECHANGE, 2));
        EXPECT_TRUE(events.Saw(EVENT_OBJECT_NAMECHANGE, 1));
        return true;
      },
      [&] {
        if (!dialog.finished()) return false;
        ReaderView reader(dialog.window());
        EXPECT_EQ(reader.Children(), (std::vector<Heard>{
                                         {L"关闭", ROLE_SYSTEM_PUSHBUTTON, kFocusable},
                                         {L"Zenkin主播已成功从您的电脑中卸载！", ROLE_SYSTEM_STATICTEXT, kReadOnly},
                                         {L"确定", ROLE_SYSTEM_PUSHBUTTON, kFocused},
                                     }));
        // The log was last cleared before removal began, so this focus event on the OK button came
        // from the page change.
        EXPECT_TRUE(events.Saw(EVENT_OBJECT_FOCUS, 3));
        EXPECT_EQ(reader->accDoDefaultAction(Child(2)), DISP_E_MEMBERNOTFOUND);  // a text does nothing
        EXPECT_EQ(reader->accDoDefaultAction(Child(9)), E_INVALIDARG);
        // Pressing the OK button (child 3) ends DoModal with kResultFinished.
        EXPECT_EQ(reader->accDoDefaultAction(Child(3)), S_OK);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kResultFinished);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  EXPECT_FALSE(install_.Has("app.dll"));
}

TEST_F(DialogAccessTest, AReaderThatOutlivesTheWindowIsToldItIsGone) {
  // Declared outside the dialog's scope, so the reference outlives the window.
  IAccessible* kept = nullptr;
  {
    CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 10);
    dialog.set_animation_frame_ms(0);
    DialogScript script({
        [&] { return Shown(dialog); },
        [&] {
          AccessibleObjectFromWindow(dialog.window(), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                     reinterpret_cast<void**>(&kept));
          PressKey(dialog.window(), VK_ESCAPE);
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), kResultCloseButton);
  }
  ASSERT_NE(kept, nullptr);
  LONG count = -1;
  // After the dialog is destroyed, both calls report RPC_E_DISCONNECTED instead of reaching the
  // dialog.
  EXPECT_EQ(kept->get_accChildCount(&count), RPC_E_DISCONNECTED);
  EXPECT_EQ(kept->accDoDefaultAction(Child(1)), RPC_E_DISCONNECTED);
  // The reference returned by AccessibleObjectFromWindow is still the test's to release.
  kept->Release();
}

TEST_F(DialogAccessTest, LessMotionShowsAndClosesWithoutAnimationFrames) {
  for (const bool animate : {true, false}) {
    // The setting is restored at the end of each iteration.
    SystemFlag setting(SPI_GETCLIENTAREAANIMATION, SPI_SETCLIENTAREAANIMATION, animate);
    CUnInstallMainDlg dialog(install_.Dir(), CountedWorker(), 10);
    dialog.set_animation_frame_ms(0);
    int frames = 0;
    dialog.set_animation_observer([&] { ++frames; });
    int frames_when_shown = -1;
    DialogScript script({
        [&] { return Shown(dialog); },
        [&] {
          // Frames counted up to this step came from showing the dialog; later ones come from
          // closing it.
          frames_when_shown = frames;
          PressKey(dialog.window(), VK_ESCAPE);
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), kResultCloseButton) << animate;
    if (animate) {
      EXPECT_GT(frames_when_shown, 0);
      EXPECT_GT(frames, frames_when_shown);
    } else {
      // With the setting off, neither showing nor closing produced a frame.
      EXPECT_EQ(frames, 0);
    }
  }
}

}  // namespace
