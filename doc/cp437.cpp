/*
 * Converts help-document source lines from UTF-8 to code page 437 and measures them as the viewer
 * lays them out. line_to_cp437 decodes each character with decode_utf8 and maps it through
 * cp437_byte. It stops at the first character that fails and reports that character's 1-based
 * column. viewer_width and misleading_tab_column walk lines already converted, expanding tabs with
 * help::column_after_tab so their columns match the viewer's.
 */
#include "doc/cp437.h"

#include <cstdio>

#include "help/document_line.h"
#include "pc/character_set.h"

namespace doc {
namespace {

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
        // For C3 A9, value starts as 03h and the loop gives 03h << 6 | 29h = E9h, that is U+00E9.
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the line counts as malformed, so no byte past the view is
    // read.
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
    // Tab is let through before the control-character test, which would otherwise reject it.
    if (code_point == 0x09) return 0x09;
    if (code_point < 0x20) return -1;
    const int byte = pc::code_of_glyph(static_cast<char32_t>(code_point));
    // The glyphs of 09h, 0Ah and 0Dh would be read as a tab or a line end.
    if (byte == 0x09 || byte == 0x0A || byte == 0x0D) return -1;
    return byte;
}

LineConversion line_to_cp437(std::string_view utf8_line) {
    LineConversion result;
    int column = 0;
    for (size_t i = 0; i < utf8_line.size();) {
        // Columns count characters, not bytes: a two-byte é moves the column by one, so
        // error_column names the character at fault.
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
    uint32_t column = 1;  // where the next character goes
    for (const char c : cp437_line)
        column = c == '\t' ? help::column_after_tab(column) : column + 1;
    // The column starts at 1, so the width is one less: "ab" leaves the column at 3, width 2.
    return static_cast<int>(column - 1);
}

int misleading_tab_column(std::string_view cp437_line) {
    uint32_t column = 1;
    for (const char c : cp437_line) {
        if (c == '\t') {
            if (column % 8 == 0) return static_cast<int>(column);
            column = help::column_after_tab(column);
        } else {
            ++column;
        }
    }
    return 0;
}

}  // namespace doc
