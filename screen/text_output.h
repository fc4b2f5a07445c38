#pragma once
// Drawing on the 80 x 25 text screen: blank rectangles, strings, frames, the drop
// shadow and panels, stored straight into the video buffer. Positions are column
// 1..80 and row 1..25, column first.
#include <cstdint>

namespace screen {

// The state of the direct string writes.
struct WritePosition {
    uint16_t attribute = 0;
    uint16_t row = 0;
    uint16_t column = 0;
};
extern WritePosition write_position;
// The write position as at load, for tests that share one process.
void reset_text_output_for_tests();

constexpr uint16_t FRAME_SHADOW = 0;
constexpr uint16_t FRAME_SINGLE = 1;
constexpr uint16_t FRAME_DOUBLE = 2;

// The index of a cell in the video buffer; past the buffer (and so never stored)
// for positions before column 1 of row 1.
unsigned cell_index(int column, int row);
// Stores one cell (character and attribute) straight into the video buffer.
void put_cell(int column, int row, uint8_t character, uint8_t attribute);

void fill_rect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t background);
void clear_screen(uint16_t background);
void set_text_attr(uint16_t attribute);
void write_text(const char* text);
void write_text_at(uint16_t column, uint16_t row, const char* text);
void write_text_attr(uint16_t column, uint16_t row, uint16_t attribute, const char* text);
void draw_frame(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t style,
                uint16_t colour);
void draw_panel(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                uint16_t title_background, uint16_t body_background, uint16_t shadow_colour);

}  // namespace screen
