#include "help/document_line.h"

#include "help/help_document.h"
#include "pc/video_memory.h"
#include "screen/screen_scheme.h"

namespace help {
namespace {

constexpr uint8_t tab = 0x09;
constexpr uint8_t blank = 0x20;
constexpr uint32_t last_column = pc::screen_columns;

}  // namespace

void draw_document_line(uint16_t column, uint16_t row, uint16_t offset, uint16_t length,
                        uint16_t highlight) {
    const uint16_t text_attr = screen::screen_scheme.text_attr;
    const uint8_t attr = static_cast<uint8_t>(highlight ? text_attr : text_attr - 8);
    const uint16_t segment = screen::screen_scheme.buffer_segment;
    const uint16_t blank_cell = static_cast<uint16_t>(attr << 8 | blank);
    // The cell of column 0 on this row; a cell's index is row_base + its column.
    const unsigned row_base = (row - 1u) * pc::screen_columns - 1u;
    const uint8_t* bytes = help_document.text + offset;
    // A line wider than the screen is cut at its right edge: it must never run on
    // into the next row, nor from row 24 into the status bar.
    uint32_t c = column;
    for (uint16_t i = 0; i < length && c <= last_column; ++i) {
        const uint8_t b = bytes[i];
        if (b == tab) {
            const uint32_t next = column_after_tab(c);
            for (; c < next && c <= last_column; ++c) pc::poke_cell(segment, row_base + c, blank_cell);
            c = next;
        } else {
            pc::poke_cell(segment, row_base + c, static_cast<uint16_t>(attr << 8 | b));
            ++c;
        }
    }
}

uint32_t column_of_offset(uint16_t line_start, uint16_t offset) {
    uint32_t c = 1;
    for (uint32_t at = line_start; at < offset; ++at)
        c = help_document.text[at] == tab ? column_after_tab(c) : c + 1;
    return c;
}

}  // namespace help
