// The library's creatable classes.
#pragma once

#include "zeph/zeph_com.h"

namespace velkor {

// Registers every class in `factory` in the fixed order SDKService, SSOService,
// IMTimeService, UnifiedAuthService, and makes the factory the provider of the
// process-wide component registry. Runs while the library loads; tests call it
// directly. Registering again replaces the entries.
void RegisterClasses(zeph::IZephCOMFactory* factory);

}  // namespace velkor
