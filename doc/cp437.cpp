#include "doc/cp437.h"

#include <array>
#include <cstdio>

namespace doc {
namespace {

// The glyphs of bytes 00h..1Fh (NUL left out), 7Fh and 80h..FFh.
constexpr std::array<uint16_t, 32> kLowGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr uint16_t kDeleteGlyph = 0x2302;

constexpr std::array<uint16_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Reads one UTF-8 sequence at text[i]; returns its length and stores the
// code point, or returns 0 for a malformed sequence.
size_t decode_utf8(std::string_view text, size_t i, uint32_t& code_point) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return length;
}

}  // namespace

int cp437_byte(uint32_t code_point) {
    if (code_point == 0x09) return 0x09;
    if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<int>(code_point);
    if (code_point == kDeleteGlyph) return 0x7F;
    for (size_t b = 0; b < kHighGlyphs.size(); ++b)
        if (kHighGlyphs[b] == code_point) return static_cast<int>(0x80 + b);
    // The glyphs of 09h, 0Ah and 0Dh would be read as a tab or a line end.
    for (size_t b = 1; b < kLowGlyphs.size(); ++b)
        if (kLowGlyphs[b] == code_point && b != 0x09 && b != 0x0A && b != 0x0D)
            return static_cast<int>(b);
    return -1;
}

LineConversion line_to_cp437(std::string_view utf8_line) {
    LineConversion result;
    int column = 0;
    for (size_t i = 0; i < utf8_line.size();) {
        ++column;
        uint32_t code_point = 0;
        const size_t length = decode_utf8(utf8_line, i, code_point);
        if (length == 0) {
            result.error_column = column;
            result.error = "malformed UTF-8";
            return result;
        }
        const int byte = cp437_byte(code_point);
        if (byte < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "U+%04X has no code page 437 byte",
                          static_cast<unsigned>(code_point));
            result.error_column = column;
            result.error = text;
            return result;
        }
        result.bytes.push_back(static_cast<char>(byte));
        i += length;
    }
    return result;
}

int viewer_width(std::string_view cp437_line) {
    int column = 1;  // where the next character goes
    for (const char c : cp437_line)
        column = c == '\t' ? column + 9 - column % 8 : column + 1;
    return column - 1;
}

int misleading_tab_column(std::string_view cp437_line) {
    int column = 1;
    for (const char c : cp437_line) {
        if (c == '\t') {
            if (column % 8 == 0) return column;
            column += 9 - column % 8;
        } else {
            ++column;
        }
    }
    return 0;
}

}  // namespace doc
