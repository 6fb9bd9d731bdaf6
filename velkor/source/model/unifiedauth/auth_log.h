// Log lines of the authentication service: "CUnifiedAuthService <qualified
// name>, <number>, <detail>", each call site with its fixed number.
//
//   AUTH_LOG(logging::LOG_INFO, L"CUnifiedAuthService::DoNothing", 315, L"currState = %d.", GetState());
//
// Never log a password, token, check code or key: log its length.
#pragma once

#include "log_shell/log_shell.h"

// The level is checked before the arguments are evaluated: some convert strings.
#define AUTH_LOG(severity, qualifiedName, number, detail, ...)                                \
  do {                                                                                         \
    if (LogShellEnabled(severity))                                                             \
      LogCall(kLogTagAuth, severity, qualifiedName, number, detail __VA_OPT__(, ) __VA_ARGS__); \
  } while (false)
