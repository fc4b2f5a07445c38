/*
 * Draws on the text screen by storing cells through poke_cell, fill_cells and store_cells at
 * screen_scheme.buffer_segment, with cell_index turning a 1-based column and row into a buffer
 * index. Positions off the buffer are dropped by video memory's own bounds. write_position carries
 * the attribute, row and column between string writes: set_text_attr, write_text_at and
 * write_text_attr set it, and write_text advances it and moves the console cursor there.
 * draw_panel is built from fill_rect and draw_frame.
 */
#include "screen/text_output.h"

#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/display_setup.h"
#include "screen/screen_scheme.h"

namespace screen {

// It starts at row 0, column 0, whose cell_index lies past the buffer, so a write_text before any
// position is set stores nothing.
WritePosition write_position;

namespace {

struct FrameGlyphs {
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr FrameGlyphs single_frame{218, 191, 192, 217, 196, 179};
constexpr FrameGlyphs double_frame{201, 187, 200, 188, 205, 186};

constexpr uint8_t lower_half_block = 220;
constexpr uint8_t full_block = 219;
constexpr uint8_t upper_half_block = 223;

uint8_t attr_of(int column, int row) {
    return static_cast<uint8_t>(pc::peek_cell(screen_scheme.buffer_segment, cell_index(column, row)) >> 8);
}

// A half-block shadow cell keeps the background that was there.
void put_shadow_half(int column, int row, uint8_t glyph, uint16_t colour) {
    // The background nibble stays and the shadow colour becomes the foreground: attribute 1Fh with
    // colour 3 gives 13h.
    put_cell(column, row, glyph,
             static_cast<uint8_t>((attr_of(column, row) & 0xF0) | (colour & 0x0F)));
}

// A lower half block beside the top row starts the shadow half a row down. Full blocks with
// background 0 run beside the other rows, and upper half blocks run under the bottom row from left
// + 1 to right + 1.
void draw_shadow(int left, int top, int right, int bottom, uint16_t colour) {
    put_shadow_half(right + 1, top, lower_half_block, colour);
    for (int row = top + 1; row <= bottom; ++row)
        put_cell(right + 1, row, full_block, static_cast<uint8_t>(colour & 0x0F));
    for (int column = left + 1; column <= right + 1; ++column)
        put_shadow_half(column, bottom + 1, upper_half_block, colour);
}

// The lines lie one cell outside the given rectangle on every side, leaving the rectangle itself
// untouched; a top line above row 1 falls before the buffer and is dropped.
void draw_lines(int left, int top, int right, int bottom, const FrameGlyphs& g, uint8_t attr) {
    put_cell(left - 1, top - 1, g.top_left, attr);
    put_cell(right + 1, top - 1, g.top_right, attr);
    put_cell(left - 1, bottom + 1, g.bottom_left, attr);
    put_cell(right + 1, bottom + 1, g.bottom_right, attr);
    for (int column = left; column <= right; ++column) {
        put_cell(column, top - 1, g.horizontal, attr);
        put_cell(column, bottom + 1, g.horizontal, attr);
    }
    for (int row = top; row <= bottom; ++row) {
        put_cell(left - 1, row, g.vertical, attr);
        put_cell(right + 1, row, g.vertical, attr);
    }
}

}  // namespace

void reset_text_output_for_tests() { write_position = WritePosition{}; }

// Column 1, row 1 gives 0, and column 80, row 25 gives 1999; row 0 gives a negative index, which
// becomes screen_cells so that poke_cell drops it.
unsigned cell_index(int column, int row) {
    int index = (row - 1) * pc::screen_columns + (column - 1);
    return index < 0 ? pc::screen_cells : static_cast<unsigned>(index);
}

void put_cell(int column, int row, uint8_t character, uint8_t attribute) {
    pc::poke_cell(screen_scheme.buffer_segment, cell_index(column, row),
                  static_cast<uint16_t>(attribute << 8 | character));
}

// The cell is a space (20h) with attribute background * 16 + 7, so background 1 gives 1720h.
void fill_rect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t background) {
    // A blank in light grey on the background; on light grey itself the text
    // would vanish, so that one is black on light grey.
    uint16_t cell = background == 7 ? 0x7020 : static_cast<uint16_t>(background * 0x1000 + 0x0720);
    if (left > right) return;
    // A row's cells at once; a rectangle wider than the screen runs on into the
    // next row, as cell by cell.
    const unsigned width = right - left + 1u;
    for (unsigned row = top; row <= bottom; ++row) {
        const int first = (static_cast<int>(row) - 1) * pc::screen_columns + (left - 1);
        if (first >= static_cast<int>(pc::screen_cells)) break;  // so are the rows below
        pc::fill_cells(screen_scheme.buffer_segment, first, width, cell);
    }
}

// Background 0 gives attribute 0, which is replaced by 07h; bright backgrounds are switched on
// after the clear.
void clear_screen(uint16_t background) {
    uint8_t attribute = static_cast<uint8_t>(background * 16);
    pc::console_set_attr(attribute == 0 ? 0x07 : attribute);
    pc::console_clear();
    set_blink(bright_backgrounds);
}

void set_text_attr(uint16_t attribute) {
    pc::console_set_attr(static_cast<uint8_t>(attribute));
    write_position.attribute = attribute;
}

void write_text(const char* text) {
    unsigned index = cell_index(write_position.column, write_position.row);
    uint16_t written = 0;
    // A row's worth of cells at a time, stored at once; a text may run on
    // past the row's end, and past the screen's, where it is dropped.
    uint16_t cells[pc::screen_columns];
    unsigned count = 0;
    for (; *text; ++text, ++written) {
        cells[count++] = static_cast<uint16_t>(write_position.attribute << 8 | static_cast<uint8_t>(*text));
        if (count == pc::screen_columns || text[1] == '\0') {
            // This is the buffer index of the first cell held. With index 100 and an 85-character
            // text, the first store has written 79 and count 80, giving 100. The second has
            // written 84 and count 5, giving 180.
            const unsigned first = index + written + 1 - count;
            if (first < pc::screen_cells) pc::store_cells(screen_scheme.buffer_segment, static_cast<int>(first), cells, count);
            count = 0;
        }
    }
    // The column moves on by the whole length, even past 80. cell_index maps column 81 to the next
    // row's first cell, so a following write_text continues where this one stopped.
    write_position.column = static_cast<uint16_t>(write_position.column + written);
    pc::console_move_cursor(write_position.column, write_position.row);
}

void write_text_at(uint16_t column, uint16_t row, const char* text) {
    write_position.column = column;
    write_position.row = row;
    write_text(text);
}

void write_text_attr(uint16_t column, uint16_t row, uint16_t attribute, const char* text) {
    write_position.column = column;
    write_position.row = row;
    set_text_attr(attribute);
    write_text(text);
}

void draw_frame(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t style,
                uint16_t colour) {
    if (style == FRAME_SHADOW)
        draw_shadow(left, top, right, bottom, colour);
    else
        draw_lines(left, top, right, bottom, style == FRAME_DOUBLE ? double_frame : single_frame,
                   static_cast<uint8_t>(colour));
}

void draw_panel(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                uint16_t title_background, uint16_t body_background, uint16_t shadow_colour) {
    // On monochrome, the double frame's top line, drawn on row top, takes the title row, and its
    // sides and bottom line fall outside the rectangle; the background and shadow colours go
    // unused.
    if (screen_scheme.display_mode == monochrome_mode) {
        fill_rect(left, top, right, bottom, 0);
        draw_frame(left, static_cast<uint16_t>(top + 1), right, bottom, FRAME_DOUBLE, 0x07);
        return;
    }
    fill_rect(left, top, right, top, title_background);
    fill_rect(left, static_cast<uint16_t>(top + 1), right, bottom, body_background);
    draw_frame(left, top, right, bottom, FRAME_SHADOW, shadow_colour);
}

}  // namespace screen
