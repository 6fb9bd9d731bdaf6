#pragma once

// Log lines of the channel: "CNexaServiceImpl <qualified name>, <line>, <detail>", where
// the source line identifies the call site.
//
//   NEXA_LOG(logging::LOG_INFO, L"CNexaChannelImpl::Start", L" curState = %d", GetState());

#include "log_shell/log_shell.h"

// The level is checked before the arguments are evaluated: some convert strings.
#define NEXA_LOG(severity, qualifiedName, detail, ...)                                          \
  do {                                                                                           \
    if (LogShellEnabled(severity))                                                               \
      LogCall(kLogTagNexa, severity, qualifiedName, __LINE__, detail __VA_OPT__(, ) __VA_ARGS__); \
  } while (false)
