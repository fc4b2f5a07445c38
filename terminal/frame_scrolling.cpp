// Rows that moved up or down since the last frame (the pager moved by a line
// or a few, a search moved the page a little) are moved by the terminal's own
// scrolling, which costs a few bytes, and only the rows that come in are
// written. Found by comparing the picture of the terminal with video memory,
// so nothing above the front end knows of it.
//
// Two ways to move the rows [top, bottom] by n, whichever is shorter:
//   - a scrolling region (csr) around them, then n rows forward at its bottom
//     edge (ind, indn) or reverse at its top (ri, rin), then the region back
//     to the whole screen at once, so that nothing else is ever written while
//     it is set;
//   - deleting n rows at one end and inserting n at the other (dl, il), which
//     leaves the rows below the block where they were.
// Either scrolls the whole width of the terminal: the columns right of the
// PC's screen are blanks in the default colours, and the rows that come in
// are blanks in the pen's background, so on a wider terminal that erases in
// the pen's background the pen is the default one while rows come in.
#include <algorithm>
#include <climits>
#include <cstring>

#include "terminal/frame_output.h"

namespace terminal {
namespace {

// After the move, rows [first, last] show what rows [first + shift,
// last + shift] showed before: a positive shift moves rows up.
struct Move {
    int first, last, shift;
    int top, bottom;     // the rows that scroll: the block and the rows that come in
    int fill;            // the attribute of the blanks that come in, or -1: not known
    int gain;            // bytes saved, estimated
};

enum class Way { none, region, rows };

// A quick key of a row from a few of its cells: rows with different keys
// differ; rows with the same key are compared whole.
uint64_t key_of(const uint16_t* row) {
    uint64_t start, middle, end;
    std::memcpy(&start, row, sizeof start);
    std::memcpy(&middle, row + pc_columns / 2, sizeof middle);
    std::memcpy(&end, row + pc_columns - 4, sizeof end);
    return start ^ (middle << 1 | middle >> 63) ^ (end << 2 | end >> 62);
}

bool same_row(const uint16_t* a, const uint16_t* b) { return std::memcmp(a, b, pc_columns * sizeof a[0]) == 0; }

// The bytes it takes to write a row, roughly: its text up to the blanks at
// its end, which are erased at once, and a cursor move. A row that changed
// costs about that whether it is written over what was there or over blanks
// that came in: its text is most of it.
int writing_bytes(const uint16_t* row) {
    constexpr int move = 5, erase = 3;
    constexpr uint64_t characters = 0x00FF00FF00FF00FFull, four_blanks = 0x0020002000200020ull;
    int end = pc_columns;
    for (uint64_t four; end >= 4; end -= 4) {
        std::memcpy(&four, row + end - 4, sizeof four);
        if ((four & characters) != four_blanks) break;
    }
    while (end > 0 && (row[end - 1] & 0xFF) == ' ') --end;
    return end + move + erase;
}

// Every cell of the row is the same.
bool uniform(const uint16_t* row) {
    const uint64_t four = row[0] * 0x0001000100010001ull;
    for (int column = 0; column < pc_columns; column += 4) {
        uint64_t next;
        std::memcpy(&next, row + column, sizeof next);
        if (next != four) return false;
    }
    return true;
}

int size_or_max(std::string_view bytes) { return bytes.empty() ? INT_MAX : static_cast<int>(bytes.size()); }

// `count` rows by the string that takes the count, or the one for a single row
// again and again: the shorter.
int repeated_size(std::string_view by_count, const std::string& one, int count) {
    const int once = one.empty() ? INT_MAX : static_cast<int>(one.size()) * count;
    return std::min(size_or_max(by_count), once);
}

void put_repeated(Frame& f, std::string_view by_count, const std::string& one, int count) {
    const int once = one.empty() ? INT_MAX : static_cast<int>(one.size()) * count;
    if (size_or_max(by_count) <= once) {
        put(f, by_count);
    } else {
        for (int k = 0; k < count; ++k) put(f, one);
    }
}

int add(int a, int b) { return a == INT_MAX || b == INT_MAX ? INT_MAX : a + b; }

int address_size(Frame& f, int row) { return static_cast<int>(cursor_to(f.state.sequences, row, 0).size()); }

// The bytes of each way, INT_MAX when the terminal lacks what it needs.
int region_bytes(Frame& f, const Move& m) {
    // Rows scrolled forward off the top of the screen go into the terminal's
    // history, where the main screen (the controlled launch's) has one.
    if (m.shift > 0 && m.top == 0) return INT_MAX;
    const Capabilities& caps = f.caps;
    Sequences& sequences = f.state.sequences;
    const int n = std::abs(m.shift);
    int bytes = m.shift > 0 ? repeated_size(scroll_forward(sequences, n), caps.ind, n)
                            : repeated_size(scroll_reverse(sequences, n), caps.ri, n);
    bytes = add(bytes, address_size(f, m.shift > 0 ? m.bottom : m.top));
    if (m.top != 0 || m.bottom != f.state.rows - 1) {
        bytes = add(bytes, size_or_max(scroll_region(sequences, m.top, m.bottom)));
        bytes = add(bytes, size_or_max(scroll_region(sequences, 0, f.state.rows - 1)));
    }
    return bytes;
}

int rows_bytes(Frame& f, const Move& m) {
    const Capabilities& caps = f.caps;
    Sequences& sequences = f.state.sequences;
    const int n = std::abs(m.shift);
    const bool rows_below = m.bottom < f.state.rows - 1;
    const int remove = add(repeated_size(delete_rows(sequences, n), caps.dl1, n),
                           address_size(f, m.shift > 0 ? m.top : m.bottom - n + 1));
    const int insert = add(repeated_size(insert_rows(sequences, n), caps.il1, n),
                           address_size(f, m.shift > 0 ? m.bottom - n + 1 : m.top));
    if (m.shift > 0) return rows_below ? add(remove, insert) : remove;
    return rows_below ? add(remove, insert) : insert;
}

Way cheapest_way(Frame& f, const Move& m, int& bytes) {
    const int region = region_bytes(f, m), rows = rows_bytes(f, m);
    bytes = std::min(region, rows);
    if (bytes == INT_MAX) return Way::none;
    return rows <= region ? Way::rows : Way::region;
}

// What the rows that come in will show: blanks in the attribute of the first
// one's last cell when the terminal scrolls them in in that colour; else -1,
// and they may show anything.
int fill_of(Frame& f, int row) {
    const FrameState& s = f.state;
    const uint8_t attribute = static_cast<uint8_t>(f.cells[row * pc_columns + pc_columns - 1] >> 8);
    const CellLook& look = s.looks.pen[attribute];
    if (!can_erase(f.caps, look) || (s.columns > pc_columns && look.bg >= 0)) return -1;
    return attribute;
}

void scroll(Frame& f, const Move& m, Way way) {
    FrameState& s = f.state;
    const Capabilities& caps = f.caps;
    Sequences& sequences = s.sequences;
    const int n = std::abs(m.shift);
    hide_cursor(f);
    if (m.fill >= 0) {
        set_pen_of(f, static_cast<uint8_t>(m.fill));
    } else if (caps.bce && s.columns > pc_columns && (!s.pen_known || s.pen.bg >= 0)) {
        set_pen(f, default_pen);
    }
    if (way == Way::region) {
        const bool whole_screen = m.top == 0 && m.bottom == s.rows - 1;
        if (!whole_screen) put(f, scroll_region(sequences, m.top, m.bottom));
        const int edge = m.shift > 0 ? m.bottom : m.top;
        put(f, cursor_to(sequences, edge, 0));
        if (m.shift > 0) {
            put_repeated(f, scroll_forward(sequences, n), caps.ind, n);
        } else {
            put_repeated(f, scroll_reverse(sequences, n), caps.ri, n);
        }
        s.cursor_row = edge;
        s.cursor_column = 0;
        if (!whole_screen) {
            put(f, scroll_region(sequences, 0, s.rows - 1));
            s.cursor_row = s.cursor_column = -1;  // where the region left it
        }
    } else {
        // The cursor is in the first column, where deleting and inserting rows
        // leave it, or put it, on every terminal.
        const bool rows_below = m.bottom < s.rows - 1;
        const int low = m.bottom - n + 1;
        if (m.shift > 0) {
            put(f, cursor_to(sequences, m.top, 0));
            put_repeated(f, delete_rows(sequences, n), caps.dl1, n);
            s.cursor_row = m.top;
            if (rows_below) {
                put(f, cursor_to(sequences, low, 0));
                put_repeated(f, insert_rows(sequences, n), caps.il1, n);
                s.cursor_row = low;
            }
        } else {
            if (rows_below) {
                put(f, cursor_to(sequences, low, 0));
                put_repeated(f, delete_rows(sequences, n), caps.dl1, n);
            }
            put(f, cursor_to(sequences, m.top, 0));
            put_repeated(f, insert_rows(sequences, n), caps.il1, n);
            s.cursor_row = m.top;
        }
        s.cursor_column = 0;
    }

    // The picture moves the same way.
    uint16_t* shown = s.shown;
    const size_t row_size = pc_columns * sizeof shown[0];
    if (m.shift > 0) {
        for (int row = m.first; row <= m.last; ++row) {
            std::memcpy(shown + row * pc_columns, shown + (row + n) * pc_columns, row_size);
            s.row_known[row] = true;
        }
    } else {
        for (int row = m.last; row >= m.first; --row) {
            std::memcpy(shown + row * pc_columns, shown + (row - n) * pc_columns, row_size);
            s.row_known[row] = true;
        }
    }
    const int first_new = m.shift > 0 ? m.last + 1 : m.top;
    for (int row = first_new; row < first_new + n; ++row) {
        s.row_known[row] = m.fill >= 0;
        if (m.fill >= 0)
            std::fill(shown + row * pc_columns, shown + (row + 1) * pc_columns,
                      static_cast<uint16_t>(m.fill << 8 | ' '));
    }
    // The last cell of the screen was never written: what moved up from there
    // is not what the picture said.
    const int last_column = pc_columns - 1;
    if (m.shift > 0 && skips_last_cell(s, caps, m.bottom, last_column)) {
        uint16_t& cell = shown[(m.bottom - n) * pc_columns + last_column];
        cell = static_cast<uint16_t>(~f.cells[(m.bottom - n) * pc_columns + last_column]);
    }
}

}  // namespace

void scroll_moved_rows(Frame& f) {
    const FrameState& s = f.state;
    const int rows = f.shown_rows;
    if (f.shown_columns != pc_columns || rows < 2) return;
    uint64_t now[pc_rows], before[pc_rows];
    bool changed[pc_rows];
    int changed_rows = 0;
    for (int row = 0; row < rows; ++row) {
        const uint16_t* cells = f.cells + row * pc_columns;
        now[row] = key_of(cells);
        before[row] = s.row_known[row] ? key_of(s.shown + row * pc_columns) : 0;
        changed[row] = !s.row_known[row] || now[row] != before[row] || !same_row(cells, s.shown + row * pc_columns);
        changed_rows += changed[row];
    }
    // One row alone that changed is written whatever moved.
    if (changed_rows < 2) return;
    // The shifts (by rows - 1 + shift) at which a row that changed shows a row
    // the terminal shows: only there can a move save anything. Rows of one
    // cell repeated (blank rows, rules) are left out: they match at many
    // shifts and cost little to write anyway. A move keeps at least as many
    // rows as it brings in, so it moves by half the rows at most: a page
    // that moved on by a page less a line is written anew, as it would be
    // anyway, rather than scrolled to keep its one line.
    const int farthest = rows / 2;
    // The terminal's rows by key, in a small table with linear probing.
    constexpr int slots = 64;
    int8_t row_in_slot[slots];
    std::fill(std::begin(row_in_slot), std::end(row_in_slot), int8_t{-1});
    for (int source = 0; source < rows; ++source) {
        if (!s.row_known[source] || uniform(s.shown + source * pc_columns)) continue;
        int slot = static_cast<int>(before[source] % slots);
        while (row_in_slot[slot] >= 0) slot = (slot + 1) % slots;
        row_in_slot[slot] = static_cast<int8_t>(source);
    }
    bool shift_seen[2 * pc_rows] = {};
    int shifts_seen = 0;
    for (int row = 0; row < rows; ++row) {
        if (!changed[row] || uniform(f.cells + row * pc_columns)) continue;
        for (int slot = static_cast<int>(now[row] % slots); row_in_slot[slot] >= 0; slot = (slot + 1) % slots) {
            const int source = row_in_slot[slot];
            if (source == row || std::abs(source - row) > farthest || now[row] != before[source]) continue;
            bool& seen = shift_seen[rows - 1 + source - row];
            shifts_seen += !seen;
            seen = true;
        }
    }
    if (shifts_seen == 0) return;

    // The bytes to bring each row up to date without scrolling, and when it
    // comes in by scrolling, summed from the first row on (entry k: rows
    // 0..k-1); reckoned once a move is worth weighing.
    int redrawn_before[pc_rows + 1] = {}, written_before[pc_rows + 1] = {};
    bool reckoned = false;

    Move best{0, 0, 0, 0, 0, -1, 0};
    Way best_way = Way::none;
    for (int shift = -farthest; shift <= farthest; ++shift) {
        if (!shift_seen[rows - 1 + shift]) continue;
        const int n = std::abs(shift);
        const int from = std::max(0, -shift), to = std::min(rows, rows - shift);
        for (int first = from; first < to;) {
            // The longest run of rows from `first` that shows the rows `shift` away.
            int last = first - 1;
            for (int row = first; row < to; ++row) {
                const int source = row + shift;
                if (!s.row_known[source] || now[row] != before[source] ||
                    !same_row(f.cells + row * pc_columns, s.shown + source * pc_columns))
                    break;
                last = row;
            }
            if (last - first + 1 < n) {
                first = std::max(first, last) + 1;
                continue;
            }
            if (!reckoned) {
                for (int row = 0; row < rows; ++row) {
                    const int written = writing_bytes(f.cells + row * pc_columns);
                    redrawn_before[row + 1] = redrawn_before[row] + (changed[row] ? written : 0);
                    written_before[row + 1] = written_before[row] + written;
                }
                reckoned = true;
            }
            Move m{first, last, shift, 0, 0, -1, 0};
            m.top = shift > 0 ? first : first - n;
            m.bottom = shift > 0 ? last + n : last;
            // The rows that come in are written whole (blanks at their end
            // erased, or there already).
            const int first_new = shift > 0 ? last + 1 : m.top;
            const int saved = redrawn_before[last + 1] - redrawn_before[first];
            const int extra = written_before[first_new + n] - written_before[first_new] -
                              (redrawn_before[first_new + n] - redrawn_before[first_new]);
            int bytes = 0;
            // No way takes fewer bytes than a cursor address.
            const Way way = saved - extra > std::max(best.gain, f.shortest_address) ? cheapest_way(f, m, bytes)
                                                                                      : Way::none;
            m.gain = saved - extra - bytes;
            if (way != Way::none && m.gain > best.gain) {
                m.fill = fill_of(f, first_new);
                best = m;
                best_way = way;
            }
            first = last + 1;
        }
    }
    if (best_way != Way::none) scroll(f, best, best_way);
}

}  // namespace terminal
