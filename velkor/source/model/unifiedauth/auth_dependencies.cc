/*
 * Keeps the stored dependencies under a mutex and hands out copies, filling in the process-wide
 * channel when none was stored.
 */
#include "unifiedauth/auth_dependencies.h"

#include <mutex>

namespace uauth {
namespace {

std::mutex g_lock;
AuthDependencies g_dependencies;  // Guarded by g_lock

}  // namespace

void internal::StoreAuthDependencies(const AuthDependencies& dependencies) {
  std::lock_guard guard(g_lock);
  g_dependencies = dependencies;
}

AuthDependencies CurrentAuthDependencies() {
  AuthDependencies dependencies;
  {
    std::lock_guard guard(g_lock);
    dependencies = g_dependencies;
  }
  // Resolved on the copy, outside the lock.
  if (!dependencies.channel) dependencies.channel = GetNexaChannelInstance();
  return dependencies;
}

}  // namespace uauth
