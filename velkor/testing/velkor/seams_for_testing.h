// The library's test seams, in one place: tests include this header, shipped code
// never does. Only the tests' velkor_testing library defines what it declares.
#pragma once

#include "nexa/nexa_channel.h"
#include "unifiedauth/auth_dependencies.h"

namespace uauth {

// Services created from now on use `dependencies`; the default value restores
// production. The channel must live as long as those services.
void SetAuthDependenciesForTesting(const AuthDependencies& dependencies);

}  // namespace uauth

namespace nexalib {

// The channel behind a facade, for tests that wait on its thread and read its state.
class ChannelForTesting {
 public:
  static CNexaChannelImpl& Impl(CNexaChannel& channel) { return channel.impl_; }
};

}  // namespace nexalib
