#pragma once
// The one orderly end of the program. It lives at the screen's level, below the
// application, because the message box and the configuration reader end through
// it too, and all it touches is the cursor, the mouse, the screen and the blink
// setting.
#include <cstdint>

namespace screen {

// Set by start-up just before the display is set up, never cleared: from then on
// the exit clears the screen it leaves.
extern uint8_t screen_ready;

// The one orderly end of the program, callable at any moment: normal cursor, mouse
// hidden and, on a direct launch, the screen cleared and blinking back on. Exit
// code 0. Never returns.
[[noreturn]] void orderly_exit();

// screen_ready as at load, for tests that share one process.
void reset_orderly_exit_for_tests();

}  // namespace screen
