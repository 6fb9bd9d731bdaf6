/*
 * Tests CUnInstallMainDlg end to end on a FakeInstall: each test builds the dialog and a
 * DialogScript whose steps run inside DoModal's loop, clicks fixed button centres, and checks
 * surface pixels, visible pages, the progress bar and the files left. The worker comes from the
 * starter given to the dialog: the real worker, a held thread waiting for release_worker_, or an
 * empty CWorkerThread. Polling steps return false until their condition holds.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "uninstall/src/common/ansi_text.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/uninstall_main_dlg.h"
#include "uninstall/tests/dialog/dialog_script.h"
#include "uninstall/tests/dialog/fake_install.h"
#include "uninstall/tests/dialog/program_environment.h"
#include "uninstall/tests/dialog/surface_png.h"
#include "uninstall/toolkit/resource_tables.h"
#include "uninstall/toolkit/sw_progress_bar.h"

namespace {

namespace fs = std::filesystem;

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// One surface pixel split into channels: At reads the 32-bit value as alpha in the top byte, then
// red, green and blue, so 0x80FF2000 gives a 128, r 255, g 32, b 0.
struct Pixel {
  int a, r, g, b;
};
Pixel At(const CSWindowHost& host, int x, int y) {
  const std::uint32_t p = host.SurfacePixel(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

std::wstring Artefact(const wchar_t* name) { return std::wstring(KIT_ARTEFACT_DIR) + L"/" + name; }

// The install log sent to a file of its own for one test.
class TestLog {
 public:
  // The process id in the name keeps two test processes from sharing one log file; InitInstallLog
  // takes a narrow path, hence the conversion.
  TestLog() : path_(fs::temp_directory_path() / ("uninstall-dialog-" + std::to_string(GetCurrentProcessId()) + ".log")) {
    InitInstallLog(WideToAnsi(path_.wstring()));
  }
  ~TestLog() {
    // The error_code overload keeps a missing or locked file from throwing out of the destructor.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  [[nodiscard]] std::string Text() const {
    std::ifstream file(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

 private:
  fs::path path_;
};

// Button centres in window coordinates (pages start at 10, 10).
constexpr POINT kCancel{250, 240};
// kFinish equals kUninstall: the tests click it only after finished() is true, when page 1030 is
// shown.
constexpr POINT kUninstall{350, 240};
constexpr POINT kFinish{350, 240};
constexpr POINT kClose{395, 25};

// Sent, not posted, so the surface is redrawn before its pixels are read or saved.
void Repaint(CSWindowHost& host) { SendMessageW(host.window(), kRedrawMessage, 0, 0); }

int BarPosition(CSWindowHost& host) {
  const SWControlPtr bar = FindControlById(host.view(), 1022);
  return bar ? static_cast<const CSWProgressBar&>(*bar).position() : -1;
}

bool Visible(CSWindowHost& host, int id) {
  const SWControlPtr control = FindControlById(host.view(), id);
  return control && control->GetVisible();
}

DWORD WINAPI RunBody(void* parameter) {
  // Takes ownership of the heap function StartThread passed, so it is deleted once the body
  // returns.
  std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(parameter));
  (*run)();
  return 0;
}

// A thread running `body`, made as the program makes its worker's.
CWorkerThread StartThread(std::function<void()> body) {
  auto* owned = new std::function<void()>(std::move(body));
  HANDLE thread = CreateThread(nullptr, 0, RunBody, owned, 0, nullptr);
  // When CreateThread fails no thread will free the function, so it is deleted here and
  // CWorkerThread gets a null handle.
  if (thread == nullptr) delete owned;
  return CWorkerThread(thread);
}

class UninstallDialogTest : public ::testing::Test {
 protected:
  // Runs the real worker on the fake installation.
  CUnInstallMainDlg::WorkerStarter RealWorker() {
    return [this](CUninstall& worker) {
      // starts_ counts how often the dialog asked for a worker.
      ++starts_;
      return StartWorkerThread(worker);
    };
  }
  // Reports step 1, then step 3 only once the test releases it or the window is gone.
  CUnInstallMainDlg::WorkerStarter HeldWorker(CUnInstallMainDlg*& dialog) {
    // The pointer is captured by reference because tests set it only after constructing the
    // dialog. The loop polls every 2 ms and also ends once the window is destroyed, so a worker
    // never released still reports 3 and sets worker_ended_.
    return [this, &dialog](CUninstall&) {
      ++starts_;
      return StartThread([this, &dialog] {
        HWND window = dialog->window();
        dialog->OnUninstallProgress(1, L"");
        while (!release_worker_ && IsWindow(window)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        dialog->OnUninstallProgress(3, L"");
        worker_ended_ = true;
      });
    };
  }
  static void Quiet(CUnInstallMainDlg& dialog) { dialog.set_animation_frame_ms(0); }

  FakeInstall install_;
  // Atomic because the held worker thread reads release_worker_ and writes worker_ended_ while the
  // test thread does the opposite.
  std::atomic<bool> release_worker_{false};
  std::atomic<bool> worker_ended_{false};
  int starts_ = 0;
};

TEST_F(UninstallDialogTest, FastWorkerStillWaitsForTheBarThenFinishes) {
  CUnInstallMainDlg dialog(install_.Dir(), RealWorker(), 10);
  Quiet(dialog);
  int ticks_when_finished = -1;
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        Repaint(dialog);
        EXPECT_TRUE(SaveSurfacePng(dialog, Artefact(L"uninstall-confirm.png")));
        EXPECT_EQ(At(dialog, 200, 150).a, 255);   // the page's background is opaque
        EXPECT_LT(At(dialog, 0, 0).a, 64);        // the shadow fades out at the corner
        // Left of the captions, in the buttons' lower halves.
        const Pixel ok = At(dialog, 312, 245);
        EXPECT_GT(ok.b, ok.r + 60);               // the blue uninstall button
        const Pixel cancel = At(dialog, 212, 245);
        EXPECT_GT(std::min({cancel.r, cancel.g, cancel.b}), 180);  // the light cancel button
        ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
        EXPECT_TRUE(dialog.uninstalling());
        EXPECT_FALSE(Visible(dialog, 1001));
        return true;
      },
      [&] {
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);  // ignored while uninstalling
        EXPECT_TRUE(IsWindow(dialog.window()));
        return true;
      },
      [&] {
        EXPECT_FALSE(dialog.finished()) << "finished at tick " << dialog.tick_count();
        EXPECT_LT(BarPosition(dialog), 100);
        // Returning false keeps this step running on every tick until tick 50, checking each time
        // that the bar has not reached 100 early.
        if (dialog.tick_count() < 50) return false;
        Repaint(dialog);
        EXPECT_TRUE(SaveSurfacePng(dialog, Artefact(L"uninstall-progress.png")));
        // The fill starts at x 40 and is ProgressBarWidth(position, 340) wide; x 45 samples the
        // fill and bar_end + 20 the empty track on the same row, so a width of 170 puts the track
        // sample at x 230.
        const int bar_end = 40 + ProgressBarWidth(BarPosition(dialog), 340);
        const Pixel bar = At(dialog, 45, 211);
        const Pixel track = At(dialog, bar_end + 20, 211);
        EXPECT_GT(bar.b, track.b + 40) << "bar " << bar.b << " track " << track.b;
        return true;
      },
      [&] {
        if (!dialog.finished()) {
          EXPECT_LT(BarPosition(dialog), 100);
          return false;
        }
        // Recorded at the first tick that sees finished(); the test expects 99, so even the fast
        // real worker's finish waits for the bar's ticks.
        ticks_when_finished = dialog.tick_count();
        EXPECT_EQ(BarPosition(dialog), 100);
        Repaint(dialog);
        EXPECT_TRUE(SaveSurfacePng(dialog, Artefact(L"uninstall-finish.png")));
        const Pixel icon = At(dialog, 48, 113);  // the icon's left, beside its mark
        EXPECT_GT(icon.r, icon.b + 60);  // the amber notice icon
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kResultFinished);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  EXPECT_EQ(ticks_when_finished, 99);
  EXPECT_FALSE(install_.Has("app.dll"));
  EXPECT_FALSE(install_.Has("sub/data.bin"));
  EXPECT_FALSE(install_.Has("profiles/user.dat"));  // no check box: profiles go too
}

TEST_F(UninstallDialogTest, SlowWorkerHoldsTheBarAt99) {
  CUnInstallMainDlg* self = nullptr;
  CUnInstallMainDlg dialog(install_.Dir(), HeldWorker(self), 10);
  self = &dialog;
  Quiet(dialog);
  int extra_ticks = 0;
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
        return true;
      },
      [&] { return dialog.tick_count() == 99; },
      [&] {
        EXPECT_FALSE(dialog.finished());
        EXPECT_EQ(BarPosition(dialog), 99);
        EXPECT_EQ(FindControlById(dialog.view(), 1021)->GetText(), L"卸载中... 99%");
        // Ten more ticks at 99 show the bar does not pass 99 on its own; only then is the worker
        // released to report step 3.
        if (++extra_ticks < 10) return false;
        release_worker_ = true;
        return true;
      },
      [&] {
        if (!dialog.finished()) return false;
        EXPECT_EQ(BarPosition(dialog), 100);
        EXPECT_EQ(FindControlById(dialog.view(), 1021)->GetText(), L"卸载中... 100%");
        EXPECT_TRUE(Visible(dialog, 1030));
        EXPECT_FALSE(Visible(dialog, 1020));
        EXPECT_TRUE(Visible(dialog, 1001));
        ClickAt(dialog.window(), kFinish.x, kFinish.y);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kResultFinished);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  EXPECT_EQ(starts_, 1);
}

TEST_F(UninstallDialogTest, AFileReportDoesNotWaitForTheWindowThread) {
  CUnInstallMainDlg dialog(install_.Dir(), RealWorker(), 10);
  Quiet(dialog);
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        // The window thread handles nothing until the reporter has ended: a report it
        // had to take would hold the reporter until the bound.
        CWorkerThread reporter =
            StartThread([&] { dialog.OnUninstallProgress(2, install_.Dir() + L"app.dll"); });
        EXPECT_TRUE(reporter.WaitFor(std::chrono::seconds(20)))
            << "the file's report waited for the window";
        reporter.WaitHandlingSentMessages();
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kCloseResult);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
}

TEST_F(UninstallDialogTest, LeavingBeforeConfirmingDeletesNothing) {
  const struct {
    const char* how;
    std::function<void(HWND)> leave;
    int result;
  } cases[] = {
      {"cancel", [](HWND w) { ClickAt(w, kCancel.x, kCancel.y); }, kResultCancel},
      {"close button", [](HWND w) { ClickAt(w, kClose.x, kClose.y); }, kResultCloseButton},
      {"system close", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, kCloseResult},
  };
  // A fresh dialog per case on the shared install_, so the checks after the loop cover all three
  // exits: no worker start and every file still present.
  for (const auto& c : cases) {
    CUnInstallMainDlg dialog(install_.Dir(), RealWorker(), 10);
    Quiet(dialog);
    DialogScript script({
        [&] { return IsWindowVisible(dialog.window()) != FALSE; },
        [&] {
          c.leave(dialog.window());
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.how;
  }
  EXPECT_EQ(starts_, 0);
  EXPECT_TRUE(install_.Has("app.dll"));
  EXPECT_TRUE(install_.Has("profiles/user.dat"));
}

TEST_F(UninstallDialogTest, ProfilesBoxDecidesWhetherProfilesGo) {
  std::string layout = *ReadModuleResource(1001, "XML");
  // The check box is inserted right after page 1010's opening tag, making it that page's first
  // child.
  const std::string page = "<div id=\"1010\" pos=\"0,0,400,260\">";
  layout.insert(layout.find(page) + page.size(),
                "<checkbox id=\"1013\" pos=\"30,150,150,20\" skin=\"checkbox\" caption=\"profiles\" "
                "style=\"normal_text\"/>");
  for (const bool check : {false, true}) {
    FakeInstall install;
    CUnInstallMainDlg dialog(install.Dir(), RealWorker(), 10);
    Quiet(dialog);
    // Every layout read now returns the edited text instead of the module resource.
    dialog.set_layout_reader([&layout](int, const char*) { return std::optional<std::string>(layout); });
    DialogScript script({
        [&] { return IsWindowVisible(dialog.window()) != FALSE; },
        [&] {
          // The box spans x 30 to 180 and y 150 to 170 in the page, so 40 to 190 and 160 to 180 in
          // the window; (40, 170) lies inside at its left edge.
          if (check) ClickAt(dialog.window(), 40, 170);  // the box, inside page 1010 at (10, 10)
          ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
          return true;
        },
        [&] {
          if (!dialog.finished()) return false;
          ClickAt(dialog.window(), kFinish.x, kFinish.y);
          return true;
        },
    });
    EXPECT_EQ(dialog.DoModal(), kResultFinished) << check;
    // With the box present, profiles are removed only when it was checked, unlike the layout
    // without one, where they go too.
    EXPECT_EQ(install.Has("profiles/user.dat"), !check) << check;
    EXPECT_FALSE(install.Has("app.dll")) << check;
  }
}

TEST_F(UninstallDialogTest, EveryWayOutAfterFinishingMeansFinished) {
  const struct {
    const char* how;
    std::function<void(HWND)> leave;
  } cases[] = {
      {"finish button", [](HWND w) { ClickAt(w, kFinish.x, kFinish.y); }},
      {"close button", [](HWND w) { ClickAt(w, kClose.x, kClose.y); }},
      {"system close", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    FakeInstall install;
    CUnInstallMainDlg dialog(install.Dir(), RealWorker(), 1);
    Quiet(dialog);
    DialogScript script({
        [&] { return IsWindowVisible(dialog.window()) != FALSE; },
        [&] {
          ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
          return true;
        },
        [&] {
          if (!dialog.finished()) return false;
          c.leave(dialog.window());
          return true;
        },
    });
    // All three exits report kResultFinished once the uninstall has finished, although the close
    // button and system close give other results before it.
    EXPECT_EQ(dialog.DoModal(), kResultFinished) << c.how;
  }
}

TEST_F(UninstallDialogTest, AWorkerThatCannotStartIsReportedAndTheWindowCloses) {
  TestLog log;
  // An empty CWorkerThread is what a failed start gives the dialog, as StartThread returns when
  // CreateThread fails.
  CUnInstallMainDlg dialog(install_.Dir(), [](CUninstall&) { return CWorkerThread(); }, 10);
  Quiet(dialog);
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
        // After the failed start the dialog is not uninstalling, 1001 is shown again and control
        // 1021 shows the startfailed resource string.
        EXPECT_FALSE(dialog.uninstalling());
        EXPECT_TRUE(Visible(dialog, 1001));
        EXPECT_EQ(FindControlById(dialog.view(), 1021)->GetText(), GetResString(L"startfailed"));
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  EXPECT_EQ(dialog.DoModal(), kCloseResult);
  EXPECT_TRUE(script.Done()) << "stopped before step " << script.next_step();
  EXPECT_NE(log.Text().find("uninstall thread could not start"), std::string::npos) << log.Text();
  EXPECT_TRUE(install_.Has("app.dll"));
}

TEST_F(UninstallDialogTest, DoModalWaitsForTheWorkerWhenTheLoopEndsEarly) {
  CUnInstallMainDlg* self = nullptr;
  CUnInstallMainDlg dialog(install_.Dir(), HeldWorker(self), 10);
  self = &dialog;
  Quiet(dialog);
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        ClickAt(dialog.window(), kUninstall.x, kUninstall.y);
        return true;
      },
      [&] {
        // Ends DoModal's loop while the held worker waits on release_worker_, which is never set
        // here; the worker goes on only once the window is destroyed, so worker_ended_ being true
        // shows DoModal waited for it.
        PostQuitMessage(0);  // as when the session ends
        return true;
      },
  });
  dialog.DoModal();
  EXPECT_TRUE(worker_ended_) << "returned while the worker still used the dialog";
  MSG quit;
  // The quit message must still be queued after DoModal returns, so a loop around the dialog also
  // sees it.
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(UninstallDialogTest, NoDrawingSurfaceMeansNoWindow) {
  CUnInstallMainDlg dialog(install_.Dir(), RealWorker(), 10);
  // Far too large a surface for any memory: the window must not run without one.
  dialog.set_layout_reader([](int, const char*) {
    return std::optional<std::string>(
        "<window width=\"200000\" height=\"200000\"><view pos=\"0,0,200000,200000\"/></window>");
  });
  DialogScript script({[&] {
    // Fails if it ever runs, and closes the window so the test cannot hang.
    ADD_FAILURE() << "the window runs without a drawing surface";
    SendMessageW(dialog.window(), WM_CLOSE, 0, 0);
    return true;
  }});
  EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(UninstallDialogTest, LayoutWithoutViewFailsAndFreesTheOwner) {
  // A visible, active owner lets the test check that DoModal leaves it enabled after the layout
  // fails.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  SetActiveWindow(owner);
  CUnInstallMainDlg dialog(install_.Dir(), RealWorker(), 10);
  dialog.set_layout_reader([](int, const char*) {
    // A window element with no view: loading must fail before any worker is asked for.
    return std::optional<std::string>("<window width=\"420\" height=\"280\"/>");
  });
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(starts_, 0);
  DestroyWindow(owner);
}

}  // namespace
