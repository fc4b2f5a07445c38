#pragma once
// The keyboard buffer in PC key codes: a character key is one code 1..255, an
// extended key (arrows, function keys, Alt combinations) is 0 followed by its scan
// code. The front end fills it from the terminal; tests fill it directly.
#include <cstdint>

namespace pc {

void push_key(uint8_t code);
void push_extended_key(uint8_t scan_code);
bool keyboard_empty();
// The next code; 0 when the buffer is empty (callers ask keyboard_empty first).
uint8_t pop_key();
// An empty buffer, as at power-on, for tests that share one process.
void reset_keyboard_for_tests();

// Scan codes of the pager's keys and of Left and Right, for whoever pushes or
// looks for them by name (the pager's own keys string holds them as bytes).
namespace scan {
constexpr uint8_t up = 0x48, down = 0x50, left = 0x4B, right = 0x4D;
constexpr uint8_t page_up = 0x49, page_down = 0x51, home = 0x47, end = 0x4F;
constexpr uint8_t f3 = 0x3D;
constexpr uint8_t alt_s = 0x1F;
}  // namespace scan

// The scan code of Alt + a letter (a..z or A..Z), 0 for any other byte.
uint8_t alt_letter_scan_code(uint8_t letter);

}  // namespace pc
