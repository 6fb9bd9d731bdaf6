#pragma once

// COM, GDI+ and the program's tables, set up as the program does before any window.
// A test program registers it once:
//   const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include "uninstall/toolkit/win/toolkit_start.h"

class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    StartToolkit();
  }
};
