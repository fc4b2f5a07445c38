#pragma once
#include <cstdint>

namespace screen {

// Decides colour or monochrome from the BIOS video mode, sets the ScreenScheme,
// switches bright backgrounds on and clears the screen with the cursor hidden.
void setup_display();

// 0: attribute bit 7 is a bright background; 1: it blinks.
void set_blink(uint16_t blink);
constexpr uint16_t bright_backgrounds = 0;
constexpr uint16_t blinking = 1;

// The ScreenScheme as at load, for tests that share one process.
void reset_screen_scheme_for_tests();

}  // namespace screen
