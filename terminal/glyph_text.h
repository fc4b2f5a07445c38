#pragma once
// The bytes that show a PC character on the terminal: its code page 437 glyph
// in UTF-8, or, where the locale is not UTF-8, what the locale can show of it,
// with ASCII look-alikes for the line drawing, blocks and arrows.
#include <cstdint>
#include <string>

namespace terminal {

void append_glyph(std::string& out, uint8_t code, bool utf8);

// True for the codes that show as a plain blank.
bool blank_code(uint8_t code);

}  // namespace terminal
