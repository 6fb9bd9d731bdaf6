// The interactive uninstall's window: confirmation, progress and finish pages over one
// skinned frame (layout 1001). It owns the worker and starts it when the user confirms.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "uninstall/src/module_path.h"
#include "uninstall/src/uninstall.h"
#include "uninstall/src/worker_thread.h"
#include "uninstall/toolkit/win/sw_window_imlp.h"

// A report of the worker, handed to the window thread and freed there.
struct ProgressReport {
  int step = 0;
  std::wstring text;
};

inline constexpr UINT WM_UNINSTALL_PROGRESS = WM_USER + 1;  // wParam: ProgressReport*
// What the window answers once it has taken a report; any other answer means the
// report never arrived and stays the sender's to free.
inline constexpr LRESULT kReportTaken = 1;

// Results of DoModal.
inline constexpr int kResultFinished = 1031;  // finish button, or closed after finishing
inline constexpr int kResultCloseButton = 1001;
inline constexpr int kResultCancel = 1011;

class CUnInstallMainDlg : public CSWindowImlp<CUnInstallMainDlg>, public IUninstallProgressCallBack {
 public:
  // Starts the worker's thread and returns it without waiting; not Started() on failure.
  using WorkerStarter = std::function<CWorkerThread(CUninstall& worker)>;

  // The install folder (with a trailing backslash) is where the worker deletes; tests
  // point it at a folder of their own and start the worker their own way.
  explicit CUnInstallMainDlg(std::wstring install_dir = GetModuleDir(), WorkerStarter start = StartWorkerThread,
                             int tick_ms = 20);

  // The host's modal run, then a wait for a worker that still runs: the loop also ends
  // on WM_QUIT or when the window goes, and the worker uses this dialog until it ends.
  int DoModal();

  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  // Worker thread: hands a phase report to the window thread and returns once it was
  // handled; a file's report (one with a path) returns at once.
  void OnUninstallProgress(int step, const std::wstring& text) override;

  void SetProgress(int percent);
  void StartUninstall();
  void ShowFinishPage();

  [[nodiscard]] bool uninstalling() const { return uninstalling_ != 0; }
  [[nodiscard]] bool finished() const { return finished_ != 0; }
  [[nodiscard]] int tick_count() const { return tick_count_; }

 private:
  bool OnCommand(int id);
  void ReportStartFailure();
  void OnTimer();
  void OnProgressReport(ProgressReport* report);
  void FinishWhenBothDone();

  std::wstring install_dir_;
  WorkerStarter start_worker_;
  int tick_ms_;
  CUninstall worker_;
  CWorkerThread worker_thread_;
  // The window while reports may go to it; read by the worker thread.
  std::atomic<HWND> report_window_{nullptr};
  std::wstring progress_text_;
  int tick_count_ = 0;
  int ticks_done_ = 0;
  int worker_done_ = 0;
  int uninstalling_ = 0;
  int finished_ = 0;
};
