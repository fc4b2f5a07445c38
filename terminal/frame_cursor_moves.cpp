// The cursor's way to the next cell to write, and hiding it while the frame
// is drawn. The way is chosen by a cost model of bytes only:
// every way costs the bytes it sends, nothing else (no time, no padding, no
// preference between capabilities), and the shortest wins. The ways:
//   - the cursor address (cup): always possible, the cost of its filled-in string;
//   - the row alone (vpa) when the cursor is in the cell's column already, as
//     after deleting or inserting rows, which leave it in the first column;
//   - the first cell of the screen (home);
//   - along the row to the right: cuf with the count, or the cells in between
//     written again, which costs their glyph bytes but only when they show as
//     they are in the pen the terminal has now;
//   - from the first column: cr, then cud1 once for each row down or the row
//     alone (vpa); or home, then cud1 once for each row; then the same two
//     ways to the right.
// A way that needs the cursor's position (all but the address) is tried only
// where the picture knows it, and not from a held wrap where terminals
// disagree. On a tie the address wins, whose result does not depend on that
// position.
#include <algorithm>
#include <climits>

#include "terminal/frame.h"

namespace terminal {
namespace {

// Bytes to write the cells of a row from `from` to `to` once more, in the pen
// the terminal has now; INT_MAX when they are not all shown as they are, or
// need another pen, or cost more than `limit`.
int rewrite_cost(Frame& f, int row, int from, int to, int limit) {
    const FrameState& s = f.state;
    // Every cell takes a byte at least.
    if (row >= f.shown_rows || !s.pen_known || to - from > limit) return INT_MAX;
    const uint16_t* cells = f.cells + row * pc_columns;
    const uint16_t* shown = s.shown + row * pc_columns;
    int cost = 0;
    for (int column = from; column < to; ++column) {
        const uint16_t cell = cells[column];
        if (shown[column] != cell || s.looks.pen_number[cell >> 8] != s.pen_number) return INT_MAX;
        if (s.looks.hidden[cell >> 8]) {
            ++cost;
        } else {
            const uint8_t size = glyph_bytes(f.state.glyphs, static_cast<uint8_t>(cell)).size;
            cost += size == overlong_glyph ? 16 : size;
        }
        if (cost > limit) return INT_MAX;
    }
    return cost;
}

}  // namespace

void hide_cursor(Frame& f) {
    if (f.cursor_hidden) return;
    if (f.state.cursor_visible) {
        put(f, f.caps.civis);  // no cursor running over the screen while it is drawn
        f.state.cursor_visible = false;
    }
    f.cursor_hidden = true;
}

void cursor_after_writing(Frame& f, int end) {
    FrameState& s = f.state;
    if (end < s.columns) {
        s.cursor_column = end;
    } else if (f.caps.am && f.caps.xenl) {
        s.cursor_column = s.columns;  // the wrap is held back until the next character
    } else if (!f.caps.am) {
        s.cursor_column = s.columns - 1;
    } else {
        s.cursor_row = s.cursor_column = -1;  // wrapped to somewhere: move absolutely
    }
}

void move_to(Frame& f, int row, int column) {
    FrameState& s = f.state;
    const Capabilities& caps = f.caps;
    if (s.cursor_row == row && s.cursor_column == column) return;
    enum class Way { address, row_only, home, right, rewrite, from_left } way = Way::address;
    bool rewrite_from_left = false;
    // The cursor address is filled in only when it may be the shortest.
    int best = INT_MAX - 1;

    // Not from a held wrap: the column is a real one there.
    if (s.cursor_column == column && s.cursor_row != row) {
        const int row_only = size_or_max(row_address(s.sequences, row));
        if (row_only < best) {
            best = row_only;
            way = Way::row_only;
        }
    }
    if (row == 0 && column == 0 && !caps.home.empty() && static_cast<int>(caps.home.size()) < best) {
        best = static_cast<int>(caps.home.size());
        way = Way::home;
    }

    if (s.cursor_row == row && s.cursor_column >= 0 && s.cursor_column < column) {
        const int right = size_or_max(cursor_right(s.sequences, column - s.cursor_column));
        if (right < best) {
            best = right;
            way = Way::right;
        }
        const int again = rewrite_cost(f, row, s.cursor_column, column, best - 1);
        if (again < best) {
            best = again;
            way = Way::rewrite;
        }
    }
    // After the last column with the wrap held back, a carriage return alone
    // leaves the cursor on this row on some terminals and on the next on
    // others; with a line feed after it, both are on the next row, and the
    // row's address puts it on the row whichever it was.
    const int down = row - s.cursor_row;
    const bool held_wrap = s.cursor_column == s.columns;
    int vertical = INT_MAX;
    bool by_row_address = false;
    if (s.cursor_row >= 0 && s.cursor_column >= 0 && !caps.cr.empty()) {
        if (down == 0 ? !held_wrap : down > 0 && !caps.cud1.empty() && (!held_wrap || down == 1))
            vertical = static_cast<int>(static_cast<size_t>(down) * caps.cud1.size());
        if (down != 0 || held_wrap) {
            const int by_address = size_or_max(row_address(s.sequences, row));
            if (by_address < vertical) {
                vertical = by_address;
                by_row_address = true;
            }
        }
    }
    int to_left = vertical < INT_MAX ? static_cast<int>(caps.cr.size()) + vertical : INT_MAX;
    // Or from the first cell of the screen (home), down row by row: for a row
    // near the top, from anywhere.
    bool from_home = false;
    if (!caps.home.empty() && !caps.cud1.empty()) {
        const size_t by_home = caps.home.size() + static_cast<size_t>(row) * caps.cud1.size();
        if (by_home < static_cast<size_t>(std::min(to_left, best))) {
            to_left = static_cast<int>(by_home);
            from_home = true;
        }
    }
    if (to_left < INT_MAX) {
        int rest = 0;
        bool again = false;
        if (column > 0 && to_left < best) {
            rest = size_or_max(cursor_right(s.sequences, column));
            const int cells = rewrite_cost(f, row, 0, column, std::min(rest, best - to_left) - 1);
            if (cells < rest) {
                rest = cells;
                again = true;
            }
        }
        if (rest < INT_MAX && to_left + rest < best) {
            best = to_left + rest;
            way = Way::from_left;
            rewrite_from_left = again;
        }
    }
    if (best > f.shortest_address) {
        const int address = cursor_to(s.sequences, row, column).size();
        if (address <= best) way = Way::address;
    }

    switch (way) {
        case Way::address: put(f, cursor_to(s.sequences, row, column)); break;
        case Way::row_only: put(f, row_address(s.sequences, row)); break;
        case Way::home: put(f, caps.home); break;
        case Way::right: put(f, cursor_right(s.sequences, column - s.cursor_column)); break;
        case Way::rewrite: write_cells(f, row, s.cursor_column, column); break;
        case Way::from_left:
            if (from_home) {
                put(f, caps.home);
                for (int k = 0; k < row; ++k) put(f, caps.cud1);
            } else if (by_row_address) {
                put(f, caps.cr);
                put(f, row_address(s.sequences, row));
            } else {
                put(f, caps.cr);
                for (int k = 0; k < down; ++k) put(f, caps.cud1);
            }
            if (rewrite_from_left) {
                write_cells(f, row, 0, column);
            } else if (column > 0) {
                put(f, cursor_right(s.sequences, column));
            }
            break;
    }
    s.cursor_row = row;
    s.cursor_column = column;
}

}  // namespace terminal
