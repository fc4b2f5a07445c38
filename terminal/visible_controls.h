#pragma once
// Text for the terminal before the screen is taken (the start-up failure lines)
// comes partly from the user: the configuration's name as given after "@". A
// control character in it would reach the terminal as a command (retitle the
// window, clear the screen); here it is shown in caret notation instead.
#include <cstddef>
#include <string>

namespace terminal {

// The bytes with every control character but the bell and the line end shown
// visibly: 00h..1Fh as ^@..^_, 7Fh as ^?. A UTF-8 terminal also takes the
// code points 80h..9Fh (C2h 80h..C2h 9Fh) as controls, an 8-bit one the bytes
// 80h..9Fh: those are shown as M-^@..M-^_. Everything else passes unchanged.
std::string visible_controls(const char* bytes, size_t count, bool utf8);

}  // namespace terminal
