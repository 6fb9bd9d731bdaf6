// The user's system settings that change how hosted windows behave.
#pragma once

// False when the system asks for less motion (client-area animation switched off);
// true when it cannot tell.
[[nodiscard]] bool ClientAreaAnimationOn();
// True when focus cues should show from the start, not only once the keyboard is used.
[[nodiscard]] bool KeyboardCuesAlwaysOn();
