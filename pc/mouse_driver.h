#pragma once
// The mouse driver (interrupt 33h) with the four functions the program uses, and
// the side the front end feeds: button releases at a text cell. Positions are in
// the driver's pixels, 8 x 8 to a text cell.
#include <cstdint>

namespace pc {

constexpr int mouse_left_button = 0;
constexpr int mouse_right_button = 1;

// The driver's pixels to a text cell, across and down.
constexpr int cell_pixels = 8;

// Front end side.
// Loads the driver (its interrupt 33h vector set) or leaves it out. A loaded
// driver answers its reset with FFFFh only when a mouse is attached.
void mouse_install(bool driver_loaded, bool mouse_attached = true);
// True while the driver is loaded.
bool mouse_installed();
// A release of the button with the pointer on the cell (column 1..80, row 1..25).
void mouse_record_release(int button, int column, int row);
// The wheel turned by notches: positive toward the user, negative away.
void mouse_record_wheel(int notches);
// True while the driver's own cursor is shown.
bool mouse_cursor_shown();
// No driver loaded, as at power-on, for tests that share one process.
void reset_mouse_driver_for_tests();

// Function 0: reset and status; FFFFh when a driver answers, 0 when none does.
uint16_t mouse_reset();
// Functions 1 and 2: show and hide the driver's cursor (they nest, as the driver's do).
void mouse_show_cursor();
void mouse_hide_cursor();

// Function 6: button release information. The count is the releases since the
// previous call for this button, which sets it back to 0.
struct MouseReleaseInfo {
    uint16_t status;  // buttons down now: bit 0 left, bit 1 right
    uint16_t count;
    uint16_t x;       // pointer at the last release, in driver pixels
    uint16_t y;
};
MouseReleaseInfo mouse_release_info(int button);

// The wheel counter that wheel-aware drivers keep beside the buttons: the
// notches turned since the previous read, which sets it back to 0; positive
// toward the user (scrolling down), negative away. A program that knows no
// wheel never reads it, and the wheel does nothing for it.
int16_t mouse_wheel_count();

}  // namespace pc
