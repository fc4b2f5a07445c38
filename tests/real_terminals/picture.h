#pragma once
// What a terminal emulator shows, cell by cell, kept to compare with what it
// shows later: the glyph, the foreground, the background and the attributes
// of every cell of the whole window, beyond the PC's 80 x 25 too.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/terminal/emulator.h"

namespace picture {

struct Cell {
    char32_t glyph;  // a never-written cell as a blank
    std::string fg, bg;  // "default", the colour's number, or "#rrggbb"
    bool bold, blink, reverse, italic, strike;
    int underline;
};

struct Picture {
    int rows, columns;
    std::vector<Cell> cells;  // row by row
};

Picture of(const emulator::Emulator& e);

// The cells that differ, one line each with the row and column from 1, at most
// `limit` of them and a count of the rest; empty when the two are the same.
std::string differences(const Picture& expected, const Picture& got, int limit = 8);

// Cells that hold a glyph other than a blank.
int glyph_cells(const Picture& p);

// Whether the text (UTF-8) stands somewhere on a row.
bool holds(const Picture& p, const std::string& text);

// The glyphs, a line for each row.
std::string text(const Picture& p);

}  // namespace picture
