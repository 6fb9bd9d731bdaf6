// Monotonic time. Code that measures elapsed time reads Time::TickCount() so
// that tests can replace the clock (base/test_clock.h).
#pragma once

#include <chrono>
#include <cstdint>

namespace base {

class TimeDelta {
 public:
  constexpr TimeDelta() = default;
  static constexpr TimeDelta FromMilliseconds(int64_t ms) { return TimeDelta(ms); }
  static constexpr TimeDelta FromSeconds(int64_t s) { return TimeDelta(s * 1000); }

  constexpr int64_t InMilliseconds() const { return ms_; }
  constexpr std::chrono::milliseconds ToChrono() const { return std::chrono::milliseconds(ms_); }
  // Spelled out rather than defaulted with <=> so that hosts may include this header under C++17.
  constexpr bool operator==(const TimeDelta& o) const { return ms_ == o.ms_; }
  constexpr bool operator!=(const TimeDelta& o) const { return ms_ != o.ms_; }
  constexpr bool operator<(const TimeDelta& o) const { return ms_ < o.ms_; }
  constexpr bool operator<=(const TimeDelta& o) const { return ms_ <= o.ms_; }
  constexpr bool operator>(const TimeDelta& o) const { return ms_ > o.ms_; }
  constexpr bool operator>=(const TimeDelta& o) const { return ms_ >= o.ms_; }

 private:
  constexpr explicit TimeDelta(int64_t ms) : ms_(ms) {}
  int64_t ms_ = 0;
};

class Time {
 public:
  // Milliseconds of a monotonic clock, 64 bits wide so that it never wraps.
  static int64_t TickCount();
};

// Time::TickCount as a std::chrono clock, for code that keeps time points.
struct TickClock {
  using duration = std::chrono::milliseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<TickClock>;
  static constexpr bool is_steady = true;
  static time_point now() { return time_point(duration(Time::TickCount())); }
};

}  // namespace base
