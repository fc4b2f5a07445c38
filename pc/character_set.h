#pragma once
// The PC character set (code page 437) as Unicode: what each byte of a cell looks
// like, the control codes 01h..1Fh and 7Fh included, and the way back for typed
// characters.
#include <cstdint>
#include <string>

namespace pc {

char32_t glyph_of(uint8_t code);
// The code page 437 byte that shows the character, or -1 when none does.
int code_of_glyph(char32_t glyph);

// Appends the character in UTF-8.
void append_utf8(std::string& out, char32_t character);

}  // namespace pc
