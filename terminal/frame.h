#pragma once
// Inside the frame writer (frame_writer.h is what the rest of the front end
// calls). One frame is drawn through a Frame: the picture it brings up to
// date, the PC's cells, and the bytes it gathers. Each file has one part:
//   frame_writer.cpp        the entry points, the layout and the notice
//   frame_cells.cpp         the rows: the cells that changed, written or erased
//   frame_pen.cpp           the pen: colours and attributes
//   frame_cursor_moves.cpp  the cursor's way to the next cell, and hiding it
//   frame_scrolling.cpp     rows that moved, moved by the terminal's scrolling
//   frame_sequences.cpp     the capabilities with parameters, filled in and kept
#include <climits>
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
    const uint16_t* cells;  // the PC's, from its first row shown
    int shown_rows, shown_columns;
    int shortest_address;   // that of the first cell: none is shorter
    int through_cells;      // the most one-byte cells that did not change written through (gaps_written_through)
    bool cursor_hidden;     // for this frame
    std::string& out;
    int used;
    char buffer[4096];
};

// The frame's bytes.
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
    // A carriage return or a line feed alone, the commonest, without a call to memcpy.
    if (bytes.size() == 1)
        f.buffer[f.used] = bytes[0];
    else
        std::memcpy(f.buffer + f.used, bytes.data(), bytes.size());
    f.used += static_cast<int>(bytes.size());
}

inline void put(Frame& f, const FilledIn& sequence) { put(f, sequence.bytes()); }

// Flushes the buffer unless `cells` more cells fit in it, each stored as its
// whole glyph slot. A row's cells always fit once it is flushed.
static_assert(pc_columns * sizeof(GlyphBytes) <= sizeof(Frame::buffer));
inline void make_room(Frame& f, int cells) {
    if (f.used + static_cast<size_t>(cells) * sizeof(GlyphBytes) > sizeof f.buffer) flush(f);
}

// The bytes a string takes, INT_MAX when the terminal lacks it: the cost of a
// way that cannot be taken.
inline int size_or_max(const FilledIn& sequence) { return sequence.empty() ? INT_MAX : sequence.size(); }

// frame_cells.cpp

// How many cells of one byte each that did not change, between cells that
// did, are written again as the cursor's shortest way past them: 0, 1 or 2.
int gaps_written_through(Frame& f);

// Draws the cells of a row that differ from the picture, and takes them into it.
void draw_row(Frame& f, int row);

// Writes the glyphs of the cells of a row from `from` to `to` and takes them
// into the picture of the terminal. The cursor is left to the caller.
void write_cells(Frame& f, int row, int from, int to);

// The cell (of the terminal) that is never written: the last of a terminal
// that wraps at once.
bool skips_last_cell(const FrameState& state, const Capabilities& caps, int row, int column);

// frame_pen.cpp

// The pen, as few attributes switched as the terminal allows.
void set_pen(Frame& f, const CellLook& look);
void set_pen_of(Frame& f, uint8_t attribute);
constexpr CellLook default_pen{-1, -1, false, false, false, false, false};

// Blanks in this pen can be erased instead of written: the terminal erases
// in the pen's background, or the background is the default one anyway.
bool can_erase(const Capabilities& caps, const CellLook& pen);

// frame_cursor_moves.cpp

// The shortest way to the cell that the terminal's state allows: the cursor
// address, right along the row (a move, or the cells in between written
// again), or from the first column (carriage return, down row by row, right).
void move_to(Frame& f, int row, int column);

// Where the cursor is after the cells of its row up to `end` (exclusive) were written.
void cursor_after_writing(Frame& f, int end);

// Hides the cursor for the rest of the frame, once.
void hide_cursor(Frame& f);

// frame_scrolling.cpp

// Moves a block of rows that moved up or down since the last frame with the
// terminal's own scrolling, where that takes fewer bytes than writing them
// again, and takes the move into the picture; whether it moved any.
bool scroll_moved_rows(Frame& f);

}  // namespace terminal
