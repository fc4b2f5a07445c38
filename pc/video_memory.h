#pragma once
// The PC's text video memory: 80 x 25 cells of one 16-bit word each (character in
// the low byte, attribute in the high byte), seen at segment B800h on a colour
// adapter and B000h on a monochrome one. There is one adapter, so both segments
// reach the same cells.
//
// Video memory also keeps which rows were stored into since whoever shows the
// screen last asked, so that it need look only at those for changes.
#include <cstdint>

namespace pc {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr unsigned screen_cells = screen_columns * screen_rows;
constexpr uint16_t colour_segment = 0xB800;
constexpr uint16_t mono_segment = 0xB000;

// Store one cell, counted from 0 at the top left. A store past the last cell is
// dropped: texts may run on past the screen's end, memory must never be overrun.
void poke_cell(uint16_t segment, unsigned index, uint16_t cell);

// Store count cells from index on, one after another as poke_cell would, running
// on from a row's end into the next row: all the same cell (fill_cells) or the
// cells of an array (store_cells). As with poke_cell, cells that would fall
// before the first cell (a negative index) or past the last are dropped.
void fill_cells(uint16_t segment, int index, unsigned count, uint16_t cell);
void store_cells(uint16_t segment, int index, const uint16_t* cells, unsigned count);

// The cell at index, or 0 past the last cell.
uint16_t peek_cell(uint16_t segment, unsigned index);

// All 2000 cells, row after row, for whoever shows the screen.
const uint16_t* video_cells();

// The rows stored into (bit r for row r, counted from 0 at the top) since the
// last call, whether or not a cell's value changed; then forgets them.
uint32_t take_written_rows();
constexpr uint32_t all_rows = (1u << screen_rows) - 1;

// Every cell 0 again, as at power-on, for tests that share one process.
void reset_video_memory_for_tests();

}  // namespace pc
