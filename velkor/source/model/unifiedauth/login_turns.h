// Which login a report or an answer belongs to.
//
// Each DoAuth begins a login, and whatever resets the login state ends it. A
// request carries the login it was sent for, so its answer is told apart by
// that alone. Reports on opening the virtual connection carry nothing, and all
// logins of a service share its one connection id; so at most one open is
// outstanding at a time, and the channel gives every open exactly one report
// (its answer or its time-out): the report belongs to the login that sent the
// outstanding open. A login that wants to open while an ended login's open is
// still outstanding sends its own once that one is reported.
//
// An answer of an ended login still gives the host its record, but it neither
// moves the state nor closes the virtual connection, which by then serves the
// next login.
//
// Threads: used on the service's "login" thread only.
#pragma once

#include <cstdint>
#include <optional>

class LoginTurns {
 public:
  // The login that requests are sent for now.
  uint32_t current() const { return current_; }
  bool IsCurrent(uint32_t login) const { return login == current_; }
  // The current login ends; later answers and reports for it are late.
  void End() { ++current_; }

  // The current login wants to open: true when it may send its open now, false
  // while another open is outstanding.
  bool BeginOpen();
  // A report on an open arrived: true when it answers the current login's.
  bool TakeOpenReport();

 private:
  uint32_t current_ = 0;
  std::optional<uint32_t> open_of_;  // the login whose open is outstanding
};
