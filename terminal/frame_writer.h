#pragma once
// The picture of what the terminal shows, and the bytes that bring it up to
// date with video memory: only the cells that changed, the cursor where the
// console's cursor is. Pure over its arguments, so the bytes can be fed to a
// terminal emulator in a test. Its insides: frame.h and the frame_*.cpp files.
#include <cstdint>
#include <string>

#include "terminal/capabilities.h"
#include "terminal/cell_look.h"
#include "terminal/frame_sequences.h"
#include "terminal/glyph_text.h"

namespace terminal {

constexpr int pc_columns = 80;
constexpr int pc_rows = 25;

// Zero-initialised it is ready for reset_frame.
struct FrameState {
    uint16_t shown[pc_columns * pc_rows];  // each cell as last sent, by the terminal's row, where it is known
    bool row_known[pc_rows];               // false: the terminal may show anything on that row
    int rows, columns;                     // the terminal's size
    // The terminal's cursor from 0; -1 when unknown. A column of `columns`: the
    // last column was written and the terminal holds the wrap back.
    int cursor_row, cursor_column;
    bool cursor_visible;
    bool pen_known;
    CellLook pen;                          // the attributes the terminal writes with now
    uint16_t pen_number;                   // pen_number(pen)
    bool notice_shown;
    bool blinking;                         // the blink state the cells were drawn in
    // Worked out once rather than for every cell or cursor move.
    Sequences sequences;
    LookTable looks;
    GlyphTable glyphs;
};

struct FrameSettings {
    const Capabilities* capabilities;
    DisplayKind kind;
    bool blink_is_bright_bg;
    bool utf8;
};

// What the PC shows: its cells, its blink state and its cursor.
struct PcScreen {
    const uint16_t* cells;
    bool blinking;
    int cursor_column, cursor_row;  // from 1
    bool cursor_visible;
    // The rows (bit r for the PC's row r from 0) stored into since the last
    // frame: the others show what they showed, and are not looked at again
    // unless the picture does not know them. All of them where nobody knows.
    uint32_t written_rows = ~0u;
};

// Clears the terminal (size rows x columns) and forgets what it showed.
void reset_frame(FrameState& state, const FrameSettings& settings, int rows, int columns,
                 std::string& out);

// Appends the bytes that make the terminal show the PC's screen.
void write_frame(FrameState& state, const FrameSettings& settings, const PcScreen& screen,
                 std::string& out);

// The part of the PC screen a terminal of that size shows: all of it from
// 80 x 25 on; on 24 rows all but the first row, the title bar, so that the
// screens with a status bar on the last row still work whole; on a smaller
// terminal what fits, and a notice line.
struct Layout {
    int shown_rows, shown_columns;
    int notice_row;  // -1 when the terminal is large enough
    int first_row;   // the PC row (from 0) on the terminal's first row
};
Layout layout_of(int rows, int columns);

}  // namespace terminal
