/*
 * Passes the test's dependencies straight to the library's internal store.
 */
#include "velkor/seams_for_testing.h"

namespace uauth {

void SetAuthDependenciesForTesting(const AuthDependencies& dependencies) {
  internal::StoreAuthDependencies(dependencies);
}

}  // namespace uauth
