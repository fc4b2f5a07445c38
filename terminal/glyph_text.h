#pragma once
// The bytes that show a PC character on the terminal: its code page 437 glyph
// in UTF-8, or, where the locale is not UTF-8, what the locale can show of it,
// with ASCII look-alikes for the line drawing, blocks and arrows, and ASCII
// stand-ins where the locale's bytes would hold a C1 control (80h..9Fh).
#include <cstdint>
#include <string>

namespace terminal {

void append_glyph(std::string& out, uint8_t code, bool utf8);

// True for the codes that show as a plain blank: 00h and 20h of code page 437
// (FFh is a no-break space, a glyph of its own). Asked for every cell that may
// start a run to erase, so no lookup.
inline bool blank_code(uint8_t code) { return code == 0x00 || code == 0x20; }

// The bytes of every code, looked up once: the lookup goes through the
// character set and, outside UTF-8, the locale. The bytes come first and the
// whole slot is eight bytes, so that a glyph is stored with one eight-byte
// copy where there is room for it, and only `size` of them kept.
struct GlyphBytes {
    char bytes[7];
    uint8_t size;  // 0 while not looked up; overlong_glyph when the bytes do not fit here
};
static_assert(sizeof(GlyphBytes) == 8);
constexpr uint8_t overlong_glyph = 0xFF;

struct GlyphTable {
    bool chosen;           // for a kind of locale, `utf8`
    bool utf8;             // what the bytes were looked up for
    bool ascii_as_itself;  // 20h..7Eh each show as their own one byte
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
