#pragma once
// The bytes that show a PC character on the terminal: its code page 437 glyph
// in UTF-8, or, where the locale is not UTF-8, what the locale can show of it,
// with ASCII look-alikes for the line drawing, blocks and arrows, and ASCII
// stand-ins where the locale's bytes would hold a C1 control (80h..9Fh).
#include <cstdint>
#include <string>

namespace terminal {

void append_glyph(std::string& out, uint8_t code, bool utf8);

// True for the codes that show as a plain blank.
bool blank_code(uint8_t code);

// The bytes of every code, looked up once: the lookup goes through the
// character set and, outside UTF-8, the locale.
struct GlyphBytes {
    uint8_t size;  // 0 while not looked up; overlong_glyph when the bytes do not fit here
    bool blank;    // blank_code
    char bytes[6];
};
constexpr uint8_t overlong_glyph = 0xFF;

struct GlyphTable {
    bool utf8;  // what the bytes were looked up for
    GlyphBytes code[256];
};

// Forgets the bytes looked up for the other kind of locale.
void use_locale(GlyphTable& table, bool utf8);
void look_up_glyph(GlyphTable& table, uint8_t code);

inline const GlyphBytes& glyph_bytes(GlyphTable& table, uint8_t code) {
    GlyphBytes& glyph = table.code[code];
    if (glyph.size == 0) look_up_glyph(table, code);
    return glyph;
}

}  // namespace terminal
