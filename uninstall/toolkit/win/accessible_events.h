// Tells screen readers what changed in a hosted window since it was last drawn: new
// pages, changed names, progress, check marks and the keyboard focus
// (NotifyWinEvent). Runs on the window's thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "uninstall/toolkit/sw_view.h"

class CSWAccessibleEvents {
 public:
  // Compares the accessible controls and `focused` with the last call and announces
  // the differences.
  void Announce(HWND window, const CSWView& view, const CSWControl* focused);

 private:
  struct Seen {
    const CSWControl* control;  // compared only: the control may be gone
    std::wstring name;
    std::optional<std::wstring> value;
    int checked;
  };

  std::vector<Seen> seen_;
  const CSWControl* focused_ = nullptr;  // compared only
};
