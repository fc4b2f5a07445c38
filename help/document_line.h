#pragma once
// One stretch of the help document's text drawn straight into video memory, with
// tabs expanded to the next stop.
#include <cstdint>

namespace help {

// The column of the character after a tab that stands at column c (counted from
// 1): the first multiple of 8 past c, plus one. A tab at column 8 so moves on
// nine columns, to column 17, where an editor would stop at column 9. The tool
// that builds the help document checks its text by the same rule.
constexpr uint32_t column_after_tab(uint32_t c) { return c + 9 - c % 8; }

// Draws length bytes of the text from byte offset on, from the cell (column, row):
// in text_attr when highlight is 1, in text_attr - 8 when it is 0. A tab moves the
// next character to column_after_tab; every other byte shows as its glyph.
// Nothing is drawn past column 80.
void draw_document_line(uint16_t column, uint16_t row, uint16_t offset, uint16_t length,
                        uint16_t highlight);

// The screen column at which the byte at offset stands when its line, starting at
// line_start, is drawn from column 1. May lie past column 80.
uint32_t column_of_offset(uint16_t line_start, uint16_t offset);

}  // namespace help
