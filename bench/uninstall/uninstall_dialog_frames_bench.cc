// The uninstall dialog's progress page while it removes a large fake installation
// (10 000 files in 500 folders) under Wine: the real dialog and its real worker thread
// in this process, driven from inside the dialog's own modal loop. Enter on the
// confirmation page starts the removal; the round ends when the finish page shows.
//
// A frame is what the window does to show a change of the progress bar: every 16 ms a
// thread timer on the window thread marks the bar dirty, which has the host post its
// redraw message, and delivers that message at once: the host draws the dirty part and
// pushes the surface to the screen. The frame's duration runs from the tick until the
// surface is pushed; the messages other threads send meanwhile are handled in it.
// Between Enter and the finish page each round records
//   - the interval between successive completed frames: median, p99 and the longest,
//     which is held against the limit of 50 ms (vs_limit = longest / 50), and when
//     the longest ended (at_s, seconds after Enter);
//   - each frame's own duration, median and longest;
//   - the longest stall: how far beyond the period a tick came late, i.e. the longest
//     time the window thread could not run its timer at all;
//   - the removal's total time, Enter to the finish page: never below the bar's own
//     99 steps of 20 ms, which the page waits for.
// The bar's own 20 ms steps repaint as well; they are the dialog's work, not frames here.
// The files are checked to be gone after every round.
//
//   wine bin/uninstall_dialog_frames_bench.exe [rounds]
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measure/quantile.h"
#include "bench/uninstall/large_tree.h"
#include "uninstall/src/common/ansi_text.h"
#include "uninstall/src/common/install_log.h"
#include "uninstall/src/uninstall_main_dlg.h"
#include "uninstall/tests/dialog/dialog_script.h"
#include "uninstall/toolkit/sw_messages.h"
#include "uninstall/toolkit/win/toolkit_start.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kFramePeriodMs = 16;
constexpr double kFrameLimitMs = 50;
constexpr int kProgressBar = 1022;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The frames of one removal, recorded by a thread timer on the dialog's thread from
// Start() until the dialog shows its finish page.
class FrameRecorder {
 public:
  explicit FrameRecorder(CUnInstallMainDlg& dialog) : dialog_(dialog) {
    running_ = this;
    timer_ = SetTimer(nullptr, 0, kFramePeriodMs, &FrameRecorder::OnTick);
  }
  ~FrameRecorder() {
    KillTimer(nullptr, timer_);
    running_ = nullptr;
  }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  void Start() {
    start_ = last_tick_ = last_frame_ = Clock::now();
    recording_ = true;
  }
  [[nodiscard]] bool Ended() const { return ended_; }

  std::vector<double> intervals_ms;
  std::vector<double> durations_ms;
  double longest_stall_ms = 0;
  double longest_interval_ms = 0;
  double longest_at_ms = 0;  // when the longest interval ended, from Start()
  double removal_ms = 0;

 private:
  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (running_ != nullptr) running_->Tick();
  }

  void Tick() {
    if (!recording_) return;
    const Clock::time_point tick = Clock::now();
    longest_stall_ms = std::max(longest_stall_ms, Ms(tick - last_tick_) - kFramePeriodMs);
    last_tick_ = tick;
    if (dialog_.finished()) {
      removal_ms = Ms(tick - start_);
      recording_ = false;
      ended_ = true;
      return;
    }
    const SWControlPtr bar = FindControlById(dialog_.view(), kProgressBar);
    if (bar) {
      SWNotifyRect dirty{{nullptr, 0, kSWNotifyInvalidate}, bar->GetRect()};
      SendMessageW(dialog_.window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&dirty));
    }
    // The host has posted its redraw: deliver it now rather than after the queue. A
    // redraw sent instead would leave the posted one to find nothing dirty, and the
    // host repaints all of the surface then.
    MSG redraw;
    if (PeekMessageW(&redraw, dialog_.window(), kRedrawMessage, kRedrawMessage, PM_REMOVE)) {
      DispatchMessageW(&redraw);
    } else {
      SendMessageW(dialog_.window(), kRedrawMessage, 0, 0);
    }
    const Clock::time_point shown = Clock::now();
    durations_ms.push_back(Ms(shown - tick));
    intervals_ms.push_back(Ms(shown - last_frame_));
    if (intervals_ms.back() > longest_interval_ms) {
      longest_interval_ms = intervals_ms.back();
      longest_at_ms = Ms(shown - start_);
    }
    last_frame_ = shown;
  }

  static inline FrameRecorder* running_ = nullptr;  // one at a time, on the dialog's thread
  CUnInstallMainDlg& dialog_;
  UINT_PTR timer_ = 0;
  bool recording_ = false;
  bool ended_ = false;
  Clock::time_point start_, last_tick_, last_frame_;
};

struct Round {
  double removal_s = 0;
  std::size_t frames = 0;
  double interval_median = 0, interval_p99 = 0, interval_longest = 0, longest_at_s = 0;
  double frame_median = 0, frame_longest = 0;
  double stall_longest = 0;
};

// One removal of a fresh tree below `root` through the dialog; false, with the reason
// printed, when the dialog did not remove it all.
bool RunRound(const std::wstring& root, Round& round) {
  if (!CreateDirectoryW(root.c_str(), nullptr) || !MakeLargeTree(root)) {
    std::fprintf(stderr, "uninstall_dialog_frames_bench: cannot make the installation\n");
    return false;
  }
  CUnInstallMainDlg dialog(root, StartWorkerThread);
  // The opening and closing animations lie outside the measured span: no waits there.
  dialog.set_animation_frame_ms(0);
  FrameRecorder frames(dialog);
  bool started = false;
  DialogScript script({
      [&] { return IsWindowVisible(dialog.window()) != FALSE; },
      [&] {
        frames.Start();
        PressKey(dialog.window(), VK_RETURN);  // the confirmation page's default button
        started = dialog.uninstalling();
        if (!started) SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
      [&] {
        if (!frames.Ended()) return false;
        SendMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  });
  const int result = dialog.DoModal();
  if (!started || !script.Done() || result != kResultFinished) {
    std::fprintf(stderr,
                 "uninstall_dialog_frames_bench: the dialog did not run the removal (result %d)\n",
                 result);
    return false;
  }
  const int left = LargeTreeFoldersLeft(root);
  if (left != 0 || GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) {
    std::fprintf(
        stderr,
        "uninstall_dialog_frames_bench: %d of the %d folders are left after the finish page\n",
        left, kLargeTreeFolders);
    return false;
  }
  round.removal_s = frames.removal_ms / 1000;
  round.frames = frames.intervals_ms.size();
  round.interval_median = measure::Quantile(frames.intervals_ms, 0.5);
  round.interval_p99 = measure::Quantile(frames.intervals_ms, 0.99);
  round.interval_longest = frames.longest_interval_ms;
  round.longest_at_s = frames.longest_at_ms / 1000;
  round.frame_median = measure::Quantile(frames.durations_ms, 0.5);
  round.frame_longest = measure::Quantile(frames.durations_ms, 1);
  round.stall_longest = frames.longest_stall_ms;
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  // Set up as the program is before its window.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  StartToolkit();

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring base = std::wstring(temp) + L"uninstall-dialog-frames-" +
                            std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(base.c_str(), nullptr);
  const std::wstring log = base + L"install.log";
  InitInstallLog(WideToAnsi(log));

  std::printf(
      "%d files in %d folders; a frame every %u ms; milliseconds unless said\n"
      "round  removal_s  frames  interval: median    p99  longest   at_s  frame: median  longest  "
      "stall  vs_limit\n",
      kLargeTreeFolders * kLargeTreeFilesPerFolder, kLargeTreeFolders, kFramePeriodMs);
  std::vector<double> longest;
  for (int index = 0; index < rounds; ++index) {
    Round round;
    if (!RunRound(base + L"install" + std::to_wstring(index) + L"\\", round)) return 1;
    longest.push_back(round.interval_longest);
    std::printf("%5d  %9.1f  %6zu  %16.1f  %5.1f  %7.1f  %5.1f  %13.2f  %7.1f  %5.1f  %8.2f\n",
                index, round.removal_s, round.frames, round.interval_median, round.interval_p99,
                round.interval_longest, round.longest_at_s, round.frame_median, round.frame_longest,
                round.stall_longest, round.interval_longest / kFrameLimitMs);
  }
  const measure::Spread spread = measure::SpreadOf(longest);
  std::printf(
      "longest frame interval: median round %.1f ms, worst %.1f ms; vs_limit %.2f (worst %.2f, "
      "limit %.0f ms)\n",
      spread.median, spread.high, spread.median / kFrameLimitMs, spread.high / kFrameLimitMs,
      kFrameLimitMs);
  DeleteFileW(log.c_str());
  RemoveDirectoryW(base.c_str());
  return 0;
}
