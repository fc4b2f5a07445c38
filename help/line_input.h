#pragma once
// A line typed at the console cursor, echoed as it is typed.
#include <cstdint>

namespace help {

// Reads at most n characters into buffer (which holds n + 1 bytes). Enter or a left
// click ends the line, Esc or a right click cancels it, Backspace takes the last
// character back, and the n-th character ends the line by itself. Extended keys
// are dropped. 0: entered, the buffer holds the characters and a NUL; 1: cancelled.
int16_t input_line(char* buffer, uint16_t n);

}  // namespace help
