/*
 * On POSIX a reset is never reported as an orderly close.
 */
#include "net/tests/support/platform_quirks.h"

namespace net::testing {

bool ResetMayArriveAsOrderlyClose() { return false; }

}  // namespace net::testing
