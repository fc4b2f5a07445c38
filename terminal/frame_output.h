#pragma once
// Inside the frame writer: what one frame is drawn with, the bytes it gathers,
// and the cursor moves (cursor_moves.cpp) that frame_writer.cpp calls.
#include <cstring>
#include <string>
#include <string_view>

#include "terminal/frame_writer.h"

namespace terminal {

// The bytes gather in a buffer of the frame's own and go to the caller's
// string a buffer at a time: most of them come one or a few at a time.
struct Frame {
    FrameState& state;
    const Capabilities& caps;
    const uint16_t* cells;  // the PC's
    int shown_rows, shown_columns;
    int shortest_address;   // that of the first cell: none is shorter
    bool cursor_hidden;     // for this frame
    std::string& out;
    int used;
    char buffer[4096];
};

inline void flush(Frame& f) {
    f.out.append(f.buffer, static_cast<size_t>(f.used));
    f.used = 0;
}

inline void put(Frame& f, std::string_view bytes) {
    if (f.used + bytes.size() > sizeof f.buffer) {
        flush(f);
        if (bytes.size() > sizeof f.buffer) {
            f.out.append(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(f.buffer + f.used, bytes.data(), bytes.size());
    f.used += static_cast<int>(bytes.size());
}

// Writes the glyphs of the cells of a row from `from` to `to` and takes them
// into the picture of the terminal. The cursor is left to the caller.
void write_cells(Frame& f, int row, int from, int to);

// The shortest way to the cell that the terminal's state allows: the cursor
// address, right along the row (a move, or the cells in between written
// again), or from the first column (carriage return, down row by row, right).
void move_to(Frame& f, int row, int column);

// Where the cursor is after the cells of its row up to `end` (exclusive) were written.
void cursor_after_writing(Frame& f, int end);

// The pen, as few attributes switched as the terminal allows.
void set_pen(Frame& f, const CellLook& look);
void set_pen_of(Frame& f, uint8_t attribute);
constexpr CellLook default_pen{-1, -1, false, false, false, false, false};

// Blanks in this pen can be erased instead of written: the terminal erases
// (and scrolls in new rows) in the pen's background, or the background is
// the default one anyway.
bool can_erase(const Capabilities& caps, const CellLook& pen);

// The cell (of the terminal) that is never written: the last of a terminal
// that wraps at once.
bool skips_last_cell(const FrameState& state, const Capabilities& caps, int row, int column);

// Hides the cursor for the rest of the frame, once.
void hide_cursor(Frame& f);

// Moves a block of rows that moved up or down since the last frame with the
// terminal's own scrolling, where that takes fewer bytes than writing them
// again, and takes the move into the picture (frame_scrolling.cpp).
void scroll_moved_rows(Frame& f);

}  // namespace terminal
