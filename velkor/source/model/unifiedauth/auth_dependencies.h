// What an authentication service works with: the channel and the time limit of
// its logon requests. Production uses the process-wide channel and 10 seconds;
// tests give services a channel with short time limits of its own, or a shorter
// request limit, so that a silent gateway costs them a second, not ten.
#pragma once

#include "nexalib/nexa_channel.h"

namespace uauth {

struct AuthDependencies {
  nexalib::INexaChannel* channel = nullptr;  // null: the process-wide channel
  int requestTimeoutSeconds = 10;
};

// The dependencies for a new service, with the channel resolved.
AuthDependencies CurrentAuthDependencies();

namespace internal {
// What CurrentAuthDependencies starts from; set through the test seam
// (velkor/seams_for_testing.h) only.
void StoreAuthDependencies(const AuthDependencies& dependencies);
}  // namespace internal

}  // namespace uauth
