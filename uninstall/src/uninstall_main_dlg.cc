/*
 * Drives the interactive uninstall window: a confirm page, a progress page whose bar moves on a
 * timer, and a finish page. The worker runs on its own thread and sends WM_UNINSTALL_PROGRESS with
 * a heap ProgressReport, which the window thread takes over and frees. The finish page appears
 * only once the timer has reached 99 ticks and the worker has reported step 3, in either order.
 * DoModal waits for the worker after the modal loop, since the worker calls back into this dialog.
 */
#include "uninstall/src/uninstall_main_dlg.h"

#include <memory>

#include "uninstall/src/common/install_log.h"
#include "uninstall/toolkit/animation_frames.h"
#include "uninstall/toolkit/resource_tables.h"

namespace {

constexpr int kLayout = 1001;
constexpr int kPagesDiv = 1000;
constexpr int kCloseButton = 1001;
constexpr int kConfirmPage = 1010;
constexpr int kCancelButton = 1011;
constexpr int kUninstallButton = 1012;
constexpr int kProfilesCheckBox = 1013;
constexpr int kProgressPage = 1020;
constexpr int kProgressText = 1021;
constexpr int kProgressBar = 1022;
constexpr int kFinishPage = 1030;
constexpr int kFinishButton = 1031;
constexpr UINT_PTR kProgressTimer = 1;
// The timer alone moves the bar only up to 99. The value 100 is set in FinishWhenBothDone, so the
// bar never shows complete before the worker is done.
constexpr int kLastTick = 99;
constexpr int kProgramIcon = 101;

}  // namespace

CUnInstallMainDlg::CUnInstallMainDlg(std::wstring install_dir, WorkerStarter start, int tick_ms)
    : CSWindowImlp(kLayout),
      install_dir_(std::move(install_dir)),
      start_worker_(std::move(start)),
      tick_ms_(tick_ms),
      worker_(this, install_dir_) {}

int CUnInstallMainDlg::DoModal() {
  const int result = CSWindowImlp::DoModal();
  // This runs however the modal loop ended, so worker_ outlives every callback. A worker blocked
  // in SendMessageW needs the window thread to take sent messages while it waits.
  worker_thread_.WaitHandlingSentMessages();
  return result;
}

bool CUnInstallMainDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                             LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      // Adds WS_MINIMIZEBOX to whatever style the window already has.
      SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MINIMIZEBOX);
      SetWindowTextW(hwnd, GetResString(L"apptitle").c_str());
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon))));
      progress_text_ = GetResString(L"uninstallprocress");
      // From here on the worker may send reports to this window; WM_DESTROY clears the handle
      // again.
      report_window_ = hwnd;
      ShowWindow(hwnd, SW_HIDE);
      PlayWindowAnimation(kAnimateZoomIn);
      ShowWindow(hwnd, SW_SHOW);
      break;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wparam))) {
        result = 0;
        return true;
      }
      break;
    case WM_CLOSE:
      // While the worker runs, closing is ignored, because the window must stay to take its
      // reports.
      if (uninstalling_) {
        result = 0;
        return true;
      }
      PlayWindowAnimation(kAnimateZoomOutFade);
      if (finished_) {
        EndModal(kResultFinished);
        result = 0;
        return true;
      }
      break;  // the host ends the dialog with IDCLOSE
    case WM_TIMER:
      OnTimer();
      result = 0;
      return true;
    case WM_UNINSTALL_PROGRESS:
      OnProgressReport(reinterpret_cast<ProgressReport*>(wparam));
      // kReportTaken tells the sender that the report now belongs to this thread.
      result = kReportTaken;
      return true;
    case WM_DESTROY:
      // The worker reads null from now on and stops sending.
      report_window_ = nullptr;
      break;
    default:
      break;
  }
  return CSWindowImlp::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
}

bool CUnInstallMainDlg::OnCommand(int id) {
  switch (id) {
    case kCloseButton:
      PlayWindowAnimation(kAnimateZoomOutFade);
      EndModal(finished_ ? kResultFinished : kResultCloseButton);
      return true;
    case kCancelButton:
      PlayWindowAnimation(kAnimateZoomOutFade);
      EndModal(kResultCancel);
      return true;
    case kUninstallButton:
      StartUninstall();
      return true;
    case kFinishButton:
      PlayWindowAnimation(kAnimateFade);
      EndModal(kResultFinished);
      return true;
    default:
      return false;
  }
}

void CUnInstallMainDlg::OnTimer() {
  // Messages of a killed timer may still be queued; the bar stops at 99 all the same.
  if (ticks_done_) return;
  tick_count_ += 1;
  SetProgress(tick_count_);
  // With the default tick_ms of 20, the 99 ticks take about two seconds.
  if (tick_count_ < kLastTick) return;
  ticks_done_ = 1;
  KillTimer(window(), kProgressTimer);
  FinishWhenBothDone();
}

void CUnInstallMainDlg::OnProgressReport(ProgressReport* report) {
  // Takes ownership here, so the report is freed on every return, steps 1 and 2 included.
  std::unique_ptr<ProgressReport> owned(report);
  // Only step 3 changes state; a null pointer or an earlier step is just freed.
  if (!owned || owned->step != 3) return;
  worker_done_ = 1;
  FinishWhenBothDone();
}

void CUnInstallMainDlg::FinishWhenBothDone() {
  // Called from both the timer path and the report path: whichever comes second shows the page,
  // and finished_ stops any later call.
  if (!ticks_done_ || !worker_done_ || finished_) return;
  SetProgress(100);
  ShowFinishPage();
}

void CUnInstallMainDlg::OnUninstallProgress(int step, const std::wstring& text) {
  // The page names no files: handing over a report per file would stop the worker
  // until the window thread took it, once per file of a large removal, and fill the
  // window thread's time between its repaints.
  if (!text.empty()) return;
  // The handle is read once, so the null check and the send use the same window.
  HWND hwnd = report_window_;
  if (hwnd == nullptr) return;
  auto report = std::make_unique<ProgressReport>(ProgressReport{step, text});
  // The window thread frees the report once it has taken it; a window that went away
  // in the meantime never does.
  if (SendMessageW(hwnd, WM_UNINSTALL_PROGRESS, reinterpret_cast<WPARAM>(report.get()), 0) == kReportTaken) {
    (void)report.release();
  }
}

void CUnInstallMainDlg::SetProgress(int percent) {
  view().SetControlAttribute(kProgressBar, "progresspos", std::to_string(percent));
  view().SetControlText(kProgressText, progress_text_ + L" " + std::to_wstring(percent) + L"%");
}

void CUnInstallMainDlg::StartUninstall() {
  // Stops a second click from starting another worker or restarting after the finish.
  if (uninstalling_ || finished_) return;
  view().SetControlAttribute(kPagesDiv, "skinbg", "bg2");
  view().SetControlVisible(kConfirmPage, false);
  view().SetControlVisible(kProgressPage, true);
  view().SetControlVisible(kCloseButton, false);
  SetTimer(window(), kProgressTimer, static_cast<UINT>(tick_ms_), nullptr);
  // Starts at 1, so profiles are deleted unless the check box reads 0.
  int delete_profiles = 1;
  view().GetControlCheck(kProfilesCheckBox, delete_profiles);
  // With the box unchecked, install_dir_\\profiles and everything in it are kept.
  if (delete_profiles == 0) worker_.AddExcludedPath(install_dir_ + L"profiles");
  // The running executable is left out of the deletion.
  worker_.AddExcludedPath(GetModulePath());
  // Set before the thread starts, so WM_CLOSE is ignored from this point on.
  uninstalling_ = 1;
  worker_thread_ = start_worker_(worker_);
  if (!worker_thread_.Started()) ReportStartFailure();
}

void CUnInstallMainDlg::ReportStartFailure() {
  // Nothing will ever report: the bar stops and the window may be closed again.
  LogError(L"uninstall thread could not start");
  KillTimer(window(), kProgressTimer);
  // ticks_done_ makes any queued tick return at once. worker_done_ stays 0, so the finish page
  // never appears.
  ticks_done_ = 1;
  uninstalling_ = 0;
  view().SetControlText(kProgressText, GetResString(L"startfailed"));
  view().SetControlVisible(kCloseButton, true);
}

void CUnInstallMainDlg::ShowFinishPage() {
  view().SetControlVisible(kProgressPage, false);
  view().SetControlVisible(kFinishPage, true);
  view().SetControlVisible(kCloseButton, true);
  view().SetControlAttribute(kPagesDiv, "skinbg", "bg");
  uninstalling_ = 0;
  // A later close or close-button click ends the dialog with kResultFinished.
  finished_ = 1;
}
