#pragma once
// The thin layer over the mouse driver. Every operation does nothing, and no
// release is reported, while launch_mode.mouse_in_use is 0.
#include <cstdint>

namespace screen {

constexpr uint16_t left_button = 0;
constexpr uint16_t right_button = 1;

void show_mouse();
void hide_mouse();
// Releases of the button since the last query (which clears them); 0 without a mouse.
int16_t mouse_release_count(uint16_t button);
// The button status, the text cell of the last release and the release count.
void read_mouse_release(uint16_t button, uint16_t& status, uint16_t& column, uint16_t& row,
                        uint16_t& count);
// Notches the wheel turned since the last query (which clears them): positive
// toward the user, negative away; 0 without a mouse.
int16_t mouse_wheel_count();
void read_int_vector(uint8_t number, uint16_t& segment, uint16_t& offset);
// The driver's status word: FFFFh when a driver answers, 0 when not.
uint16_t reset_mouse();

// The LaunchMode and the cursor's nesting as at load, for tests that share one
// process.
void reset_mouse_layer_for_tests();

}  // namespace screen
