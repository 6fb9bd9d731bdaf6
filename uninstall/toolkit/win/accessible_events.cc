/*
 * Keeps the last announced snapshot of the accessible controls and the focused control. On each
 * Announce it compares a fresh snapshot against that one and raises the matching win events.
 * Children are numbered from 1 in AccessibleControls order, the same ids the accessible object
 * reports, so the snapshot's order matters.
 */
#include "uninstall/toolkit/win/accessible_events.h"

#include <algorithm>

#include "uninstall/toolkit/accessible_controls.h"
#include "uninstall/toolkit/win/accessible_window.h"

void CSWAccessibleEvents::Announce(HWND window, const CSWView& view, const CSWControl* focused) {
  const std::vector<SWControlPtr> controls = AccessibleControls(view);
  std::vector<Seen> now;
  now.reserve(controls.size());
  for (const SWControlPtr& control : controls) {
    now.push_back({control.get(), AccessibleName(*control), AccessibleValue(*control), control->GetCheck()});
  }
  // The four-iterator std::equal also compares lengths, so any added, removed or moved control
  // raises a reorder event.
  const bool same_children = std::equal(now.begin(), now.end(), seen_.begin(), seen_.end(),
                                        [](const Seen& a, const Seen& b) { return a.control == b.control; });
  if (!same_children) NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const LONG child = static_cast<LONG>(i + 1);
    const auto before = std::find_if(seen_.begin(), seen_.end(),
                                     [&](const Seen& seen) { return seen.control == now[i].control; });
    // A control absent from the last snapshot is announced as shown and needs no change checks.
    if (before == seen_.end()) {
      NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_CLIENT, child);
      continue;
    }
    if (before->name != now[i].name) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, child);
    if (before->value != now[i].value) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, child);
    if (before->checked != now[i].checked) NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, child);
  }
  seen_ = std::move(now);

  if (focused == focused_) return;
  // Stored before the checks below, so a focus change made while another window holds the keyboard
  // is not announced later either.
  focused_ = focused;
  // Only the window that holds the keyboard may claim the focus for a control.
  if (focused == nullptr || GetFocus() != window) return;
  if (const LONG child = AccessibleChildId(view, focused); child != CHILDID_SELF) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, child);
  }
}
