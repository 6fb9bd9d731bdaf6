#include "service/time_service.h"

#include <limits>

#include "base/time.h"

namespace {

int64_t TickSeconds() { return base::Time::TickCount() / 1000; }

// The server time comes from the login answer, which any server may fill: a
// result beyond the 64-bit range stays at its end instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

int64_t SaturatingMultiply(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace

int64_t CTimeService::GetServerTime(bool inMilliseconds) {
  base::AutoLock guard(lock_);
  // Both ticks are whole seconds, so the elapsed time may be off by up to one second.
  int64_t value = SaturatingAdd(server_time_, TickSeconds() - tick_at_set_);
  return inMilliseconds ? SaturatingMultiply(value, 1000) : value;
}

void CTimeService::SetServerTime(int64_t serverTime) {
  base::AutoLock guard(lock_);
  server_time_ = serverTime;
  tick_at_set_ = TickSeconds();
}
