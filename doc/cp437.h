// Code page 437, the PC character set the help document is stored in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace doc {

// The CP437 byte that shows the Unicode code point, or -1 when the code
// page has no glyph for it. Tab maps to 09h; the other control characters
// (LF and CR among them) and NUL have no byte here, because in the
// document they would end lines or vanish.
int cp437_byte(uint32_t code_point);

struct LineConversion {
    std::string bytes;        // the line in CP437, without a line end
    int error_column = 0;     // 1-based character where conversion failed, 0 if none
    std::string error;        // what went wrong there
};

// Converts one line of UTF-8 text (no line end) to CP437.
LineConversion line_to_cp437(std::string_view utf8_line);

// The screen width of a line in the help viewer, with its tabs expanded as the
// viewer does (help::column_after_tab).
int viewer_width(std::string_view cp437_line);

// The first 1-based column holding a tab that the viewer puts elsewhere
// than an editor with tab stops every 8 columns would (a tab at column
// 8, 16, 24, ...), or 0 when there is none.
int misleading_tab_column(std::string_view cp437_line);

}  // namespace doc
