#include "terminal/glyph_text.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "pc/character_set.h"

namespace terminal {
namespace {

// An ASCII stand-in for a glyph that has an obvious one, else 0.
char ascii_look_alike(char32_t g) {
    if (g == 0x2500 || g == 0x2550) return g == 0x2550 ? '=' : '-';
    if (g == 0x2502 || g == 0x2551) return '|';
    if (g >= 0x2500 && g <= 0x257F) return '+';  // corners and junctions
    if (g >= 0x2580 && g <= 0x25A0) return '#';  // blocks and shades
    switch (g) {
        case 0x2191: case 0x25B2: return '^';
        case 0x2193: case 0x25BC: return 'v';
        case 0x2192: case 0x25BA: return '>';
        case 0x2190: case 0x25C4: return '<';
        case 0x2194: return '-';
        case 0x2195: case 0x21A8: return '|';
        case 0x2022: case 0x263C: return '*';
        case 0x25CB: case 0x25D9: case 0x263A: case 0x263B: return 'o';
        case 0x25D8: return '#';
        case 0x2219: case 0x00B7: return '.';
        case 0x00A0: return ' ';
        default: return 0;
    }
}

// ASCII stand-ins for the codes 80h..FFh, for a locale whose own bytes for
// the glyph cannot be sent. The lines, shades and blocks have their
// look-alikes above.
constexpr char stand_ins[129] =
    "CueaaaaceeeiiiAA"   // 80h: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 90h: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--?\?!<>"  // A0h: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "????????????????"   // B0h
    "????????????????"   // C0h
    "????????????????"   // D0h
    "asGpSsutFOOd8fen"   // E0h: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2# ";  // F0h: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ and the no-break space

// Bytes 80h..9Fh are the C1 controls of terminals that take 8-bit controls
// (9Bh is CSI): a locale of eight bits, or a multibyte one such as GB18030,
// may encode a glyph with them, but they must never reach the terminal.
bool holds_c1_control(const char* bytes, size_t size) {
    for (size_t at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80 && byte <= 0x9F) return true;
    }
    return false;
}

}  // namespace

void append_glyph(std::string& out, uint8_t code, bool utf8) {
    char32_t g = pc::glyph_of(code);
    if (utf8) return pc::append_utf8(out, g);
    if (g < 0x7F) {
        out += static_cast<char>(g);
        return;
    }
    if (char c = ascii_look_alike(g)) {
        out += c;
        return;
    }
    // What the locale's own character set has of it (a Latin-1 locale shows
    // the accented letters), else a question mark.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(g), &state);
    if (n == static_cast<size_t>(-1) || n == 0) {
        out += '?';
    } else if (holds_c1_control(bytes, n)) {
        out += code >= 0x80 ? stand_ins[code - 0x80] : '?';
    } else {
        out.append(bytes, n);
    }
}

void use_locale(GlyphTable& table, bool utf8) {
    if (table.chosen && table.utf8 == utf8) return;
    std::memset(table.code, 0, sizeof table.code);
    table.chosen = true;
    table.utf8 = utf8;
    // Code page 437 keeps printable ASCII, and UTF-8 writes it as itself;
    // another locale's bytes are asked.
    table.ascii_as_itself = true;
    for (int code = 0x20; code <= 0x7E && !utf8; ++code) {
        const GlyphBytes& glyph = glyph_bytes(table, static_cast<uint8_t>(code));
        if (glyph.size != 1 || static_cast<uint8_t>(glyph.bytes[0]) != code) table.ascii_as_itself = false;
    }
}

void look_up_glyph(GlyphTable& table, uint8_t code) {
    GlyphBytes& glyph = table.code[code];
    std::string bytes;
    append_glyph(bytes, code, table.utf8);
    if (bytes.empty() || bytes.size() > sizeof glyph.bytes) {
        glyph.size = overlong_glyph;
        return;
    }
    std::memcpy(glyph.bytes, bytes.data(), bytes.size());
    glyph.size = static_cast<uint8_t>(bytes.size());
}

}  // namespace terminal
