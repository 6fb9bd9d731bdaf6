/*
 * Reads system settings through SystemParametersInfoW, each with its own answer for when the call
 * fails.
 */
#include "uninstall/toolkit/win/system_preferences.h"

#include <windows.h>

namespace {

bool ReadFlag(UINT action, bool fallback) {
  BOOL on = fallback ? TRUE : FALSE;
  if (!SystemParametersInfoW(action, 0, &on, 0)) return fallback;
  return on != FALSE;
}

}  // namespace

bool ClientAreaAnimationOn() { return ReadFlag(SPI_GETCLIENTAREAANIMATION, true); }

// Defaults to false, so focus cues wait for the first key press.
bool KeyboardCuesAlwaysOn() { return ReadFlag(SPI_GETKEYBOARDCUES, false); }
