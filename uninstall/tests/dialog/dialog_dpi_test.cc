// The dialog on screens of 96 and 144 DPI. Wine takes the screen's DPI from the user's
// LogPixels value when a process starts, so each DPI runs in a child process of this
// program started while the value says so; the value is put back at once afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "uninstall/src/uninstall_main_dlg.h"
#include "uninstall/tests/dialog/caption_canvas.h"
#include "uninstall/tests/dialog/dialog_script.h"
#include "uninstall/tests/dialog/program_environment.h"
#include "uninstall/tests/dialog/surface_png.h"
#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/win/gdiplus_drawing.h"

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Set in a child process: the DPI its screen was given, and the event it signals once
// it runs.
constexpr wchar_t kScreenDpiVariable[] = L"KIT_SCREEN_DPI";
constexpr wchar_t kStartedEventVariable[] = L"KIT_SCREEN_DPI_STARTED";
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

int ChildScreenDpi() {
  wchar_t value[16] = {};
  if (GetEnvironmentVariableW(kScreenDpiVariable, value, 16) == 0) return 0;
  return _wtoi(value);
}

// The user's LogPixels value set to `dpi` for the life of the object, then restored
// (or removed again when there was none).
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(int dpi) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof(previous_);
    DWORD type = 0;
    had_value_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&previous_),
                                  &size) == ERROR_SUCCESS &&
                 type == REG_DWORD;
    const DWORD value = static_cast<DWORD>(dpi);
    set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof(value)) == ERROR_SUCCESS;
  }
  ~ScopedLogPixels() {
    if (key_ == nullptr) return;
    if (had_value_) {
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof(previous_));
    } else {
      RegDeleteValueW(key_, L"LogPixels");
    }
    RegCloseKey(key_);
  }
  ScopedLogPixels(const ScopedLogPixels&) = delete;
  ScopedLogPixels& operator=(const ScopedLogPixels&) = delete;

  [[nodiscard]] bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  bool had_value_ = false;
  bool set_ = false;
  DWORD previous_ = 0;
};

// This program's DialogAtScreenDpi cases in a child process told `dpi`.
class ChildAtDpi {
 public:
  explicit ChildAtDpi(int dpi) {
    const std::wstring event_name = L"uninstall-dpi-test-" + std::to_wstring(GetCurrentProcessId());
    started_ = CreateEventW(nullptr, TRUE, FALSE, event_name.c_str());
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=DialogAtScreenDpi.* --gtest_brief=1";
    SetEnvironmentVariableW(kScreenDpiVariable, std::to_wstring(dpi).c_str());
    SetEnvironmentVariableW(kStartedEventVariable, event_name.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
    SetEnvironmentVariableW(kScreenDpiVariable, nullptr);
    SetEnvironmentVariableW(kStartedEventVariable, nullptr);
  }
  ~ChildAtDpi() {
    if (process_ != nullptr) CloseHandle(process_);
    if (started_ != nullptr) CloseHandle(started_);
  }
  ChildAtDpi(const ChildAtDpi&) = delete;
  ChildAtDpi& operator=(const ChildAtDpi&) = delete;

  // Returns once the child runs its cases (it has read the screen's DPI by then) or ended.
  void WaitUntilStarted() const {
    if (process_ == nullptr) return;
    const HANDLE either[] = {started_, process_};
    WaitForMultipleObjects(2, either, FALSE, INFINITE);
  }
  // Its exit code once it ended; -1 when it could not start.
  [[nodiscard]] long ExitCode() const {
    if (process_ == nullptr) return -1;
    WaitForSingleObject(process_, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process_, &exit_code);
    return static_cast<long>(exit_code);
  }

 private:
  HANDLE started_ = nullptr;
  HANDLE process_ = nullptr;
};

// Every control of the tree below `control`, in document order.
void Collect(const SWControlPtr& control, std::vector<SWControlPtr>& out) {
  out.push_back(control);
  if (!control->IsContainer()) return;
  for (const SWControlPtr& child : static_cast<const CSWContainer&>(*control).children()) Collect(child, out);
}

// The controls of the shipped layout as it is written, at 100 %.
std::vector<SWControlPtr> LayoutControls(const std::shared_ptr<CSWView>& view) {
  CSWWindowFrame frame;
  EXPECT_TRUE(LoadWindowLayout(1001, frame, *view));
  std::vector<SWControlPtr> controls;
  Collect(view, controls);
  return controls;
}

std::wstring UnusedInstallDir() { return (std::filesystem::temp_directory_path() / L"uninstall-dpi-unused").wstring() + L"\\"; }

CWorkerThread NoWorker(CUninstall&) { return CWorkerThread(); }

std::uint8_t Blue(const CSWindowHost& host, int x, int y) { return host.SurfacePixel(x, y) & 0xFF; }
std::uint8_t Red(const CSWindowHost& host, int x, int y) { return (host.SurfacePixel(x, y) >> 16) & 0xFF; }

TEST(ScreenDpi, TheDialogTakesTheScaleOfTheScreenItStartsOn) {
  if (ChildScreenDpi() != 0) GTEST_SKIP() << "the parent's case";
  for (int dpi : {96, 144}) {
    std::unique_ptr<ChildAtDpi> child;
    {
      // Only while the child starts: every other program of the prefix would start at it too.
      ScopedLogPixels log_pixels(dpi);
      ASSERT_TRUE(log_pixels.set()) << dpi;
      child = std::make_unique<ChildAtDpi>(dpi);
      child->WaitUntilStarted();
    }
    EXPECT_EQ(child->ExitCode(), 0) << "the dialog at " << dpi << " DPI (its failures are printed above)";
  }
}

class DialogAtScreenDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    dpi_ = ChildScreenDpi();
    if (dpi_ == 0) GTEST_SKIP() << "run by ScreenDpi in a child process with the screen's DPI";
    wchar_t event_name[64] = {};
    if (GetEnvironmentVariableW(kStartedEventVariable, event_name, 64) != 0) {
      if (HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, event_name)) {
        SetEvent(started);
        CloseHandle(started);
      }
    }
  }
  [[nodiscard]] int At(int length) const { return ScaleLength(length, dpi_); }

  int dpi_ = 0;
};

TEST_F(DialogAtScreenDpi, WindowControlsAndCaptionsAreAtTheScreensScale) {
  const double factor = dpi_ / static_cast<double>(kBaseDpi);
  const std::vector<SWControlPtr> layout = LayoutControls(std::make_shared<CSWView>());
  CUnInstallMainDlg dialog(UnusedInstallDir(), NoWorker, 10);
  dialog.set_animation_frame_ms(0);
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        EXPECT_EQ(dialog.dpi(), dpi_);
        RECT window{};
        GetWindowRect(dialog.window(), &window);
        EXPECT_NEAR(window.right - window.left, 420 * factor, 1);
        EXPECT_NEAR(window.bottom - window.top, 280 * factor, 1);

        std::vector<SWControlPtr> controls;
        Collect(std::shared_ptr<CSWView>(&dialog.view(), [](CSWView*) {}), controls);
        EXPECT_EQ(controls.size(), layout.size());
        for (std::size_t i = 0; i < std::min(controls.size(), layout.size()); ++i) {
          const SWRect scaled = controls[i]->GetRect();
          const SWRect written = layout[i]->GetRect();
          EXPECT_NEAR(scaled.left, written.left * factor, 1) << "control " << i;
          EXPECT_NEAR(scaled.top, written.top * factor, 1) << "control " << i;
          EXPECT_NEAR(scaled.Width(), written.Width() * factor, 1) << "control " << i;
          EXPECT_NEAR(scaled.Height(), written.Height() * factor, 1) << "control " << i;
        }

        SendMessageW(dialog.window(), kRedrawMessage, 0, 0);
        const std::wstring name = L"/uninstall-confirm-" + std::to_wstring(dpi_ * 100 / kBaseDpi) + L".png";
        EXPECT_TRUE(SaveSurfacePng(dialog, std::wstring(KIT_ARTEFACT_DIR) + name));
        // The skins are drawn where the controls now are: the blue uninstall button and
        // the amber notice icon (beside its mark), at their scaled places.
        EXPECT_GT(Blue(dialog, At(312), At(245)), Red(dialog, At(312), At(245)) + 60);
        EXPECT_GT(Red(dialog, At(48), At(100)), Blue(dialog, At(48), At(100)) + 60);

        Gdiplus::Bitmap surface(dialog.window_rect().Width(), dialog.window_rect().Height(), PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&surface);
        for (int page : {1010, 1020, 1030}) {
          for (int id : {1010, 1020, 1030}) dialog.view().SetControlVisible(id, id == page);
          CaptionCanvas canvas(dpi_);
          DrawControl(canvas, dialog.view(), false);
          EXPECT_FALSE(canvas.captions.empty()) << page;
          for (const Caption& caption : canvas.captions) {
            for (int state : {0, 1}) {
              EXPECT_EQ(FitStyledText(state, caption.box, *caption.style, graphics, caption.text, dpi_), caption.text)
                  << "page " << page << ", box at " << caption.box.x << "," << caption.box.y;
            }
          }
        }
        for (int id : {1010, 1020, 1030}) dialog.view().SetControlVisible(id, id == 1010);
        // The mouse finds the controls where they are drawn: the cancel button's middle.
        ClickAt(dialog.window(), At(250), At(240));
        return true;
      },
      [&] {
        ADD_FAILURE() << "the click on the cancel button's scaled place ended nothing";
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kResultCancel);
}

TEST(ScreenDpi, TheDialogFollowsAMoveToAScreenOfAnotherDpi) {
  if (ChildScreenDpi() != 0) GTEST_SKIP() << "the parent's case";
  const std::vector<SWControlPtr> layout = LayoutControls(std::make_shared<CSWView>());
  CUnInstallMainDlg dialog(UnusedInstallDir(), NoWorker, 10);
  dialog.set_animation_frame_ms(0);
  std::vector<SWControlPtr> controls;
  const auto expect_layout_at = [&](int dpi) {
    ASSERT_EQ(controls.size(), layout.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
      EXPECT_EQ(controls[i]->GetRect(), ScaleRect(layout[i]->GetRect(), dpi)) << "control " << i << " at " << dpi;
    }
  };
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        const int first_dpi = dialog.dpi();
        Collect(std::shared_ptr<CSWView>(&dialog.view(), [](CSWView*) {}), controls);
        for (const int dpi : {144, 120, 192, first_dpi}) {  // 120: pictures reduced from the 150 % drawings
          // The system suggests where the window goes on the other screen, and its size there.
          RECT suggested{100, 80, 100 + ScaleLength(420, dpi), 80 + ScaleLength(280, dpi)};
          SendMessageW(dialog.window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
          EXPECT_EQ(dialog.dpi(), dpi);
          RECT window{};
          GetWindowRect(dialog.window(), &window);
          EXPECT_EQ(window.left, suggested.left) << dpi;
          EXPECT_EQ(window.top, suggested.top) << dpi;
          EXPECT_EQ(window.right, suggested.right) << dpi;
          EXPECT_EQ(window.bottom, suggested.bottom) << dpi;
          expect_layout_at(dpi);
          // Redrawn at once, to the surface's far corner: the frame's shadow fades out there.
          EXPECT_EQ(dialog.window_rect(), (SWRect{0, 0, ScaleLength(420, dpi), ScaleLength(280, dpi)}));
          const int x = ScaleLength(312, dpi);
          const int y = ScaleLength(245, dpi);
          EXPECT_GT(Blue(dialog, x, y), Red(dialog, x, y) + 60) << dpi;
        }
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kCloseResult);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
}

}  // namespace
