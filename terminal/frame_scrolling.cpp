// Rows that moved up or down since the last frame (the pager moved by a line
// or a few, a search moved the page a little) are moved by the terminal's own
// scrolling, which costs a few bytes, and only the rows that come in are
// written. Found by comparing the picture of the terminal with video memory,
// so nothing above the front end knows of it.
//
// Two ways to move the rows [top, bottom] by n, whichever is shorter:
//   - down only: a scrolling region (csr) around them, then n rows reverse at
//     its top (ri, rin), then the region back to the whole screen at once, so
//     that nothing else is ever written while it is set;
//   - deleting n rows at one end and inserting n at the other (dl, il), which
//     leaves the rows below the block where they were.
// Never forward in a region: terminals keep the rows scrolled off its top in
// their history (tmux on the main screen even from a region that does not
// start at the first row), and a controlled launch, on the main screen, must
// add nothing to the caller's scrollback. Rows that moved up on a terminal
// that cannot delete rows are written again.
// Either scrolls the whole width of the terminal. The rows that come in are
// blanks in the pen's background on some terminals and in the default one on
// others where the description does not declare background colour erase; so
// there the picture takes them as blanks only where the two are the same (a
// pen with the default background), and else writes them whole. Where it
// declares it, the terminal fills in the pen's background, as it erases, and
// the pen is set before the move to the attribute the new rows must have.
// On a terminal wider than the PC's screen the columns right of it must stay
// blanks in the default colours, so there the pen is the default one while
// rows come in.
#include <algorithm>
#include <climits>
#include <cstring>

#include "terminal/frame.h"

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

// The slot of a key in a table of rows by key: its bits mixed by a
// multiplication (by 2^64 over the golden ratio) and the top ones taken, so
// that keys differing in a few cells land apart.
constexpr int key_slots = 64;
int slot_of(uint64_t key) { return static_cast<int>(key * 0x9E3779B97F4A7C15ull >> 58); }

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

// writing_bytes of a row of the frame, kept in `written` (-1: not yet).
int bytes_to_write(const Frame& f, int (&written)[pc_rows], int row) {
    if (written[row] < 0) written[row] = writing_bytes(f.cells + row * pc_columns);
    return written[row];
}

// Every cell of the row is the same: each one as the one after it.
bool uniform(const uint16_t* row) { return std::memcmp(row, row + 1, (pc_columns - 1) * sizeof row[0]) == 0; }

// `count` rows by the string that takes the count, or the one for a single row
// again and again: the shorter.
int repeated_size(const FilledIn& by_count, const std::string& one, int count) {
    const int once = one.empty() ? INT_MAX : static_cast<int>(one.size()) * count;
    return std::min(size_or_max(by_count), once);
}

void put_repeated(Frame& f, const FilledIn& by_count, const std::string& one, int count) {
    const int once = one.empty() ? INT_MAX : static_cast<int>(one.size()) * count;
    if (size_or_max(by_count) <= once) {
        put(f, by_count);
    } else {
        for (int k = 0; k < count; ++k) put(f, one);
    }
}

int add(int a, int b) { return a == INT_MAX || b == INT_MAX ? INT_MAX : a + b; }

int address_size(Frame& f, int row) { return cursor_to(f.state.sequences, row, 0).size(); }

// The bytes of each way, INT_MAX when the terminal lacks what it needs.
int region_bytes(Frame& f, const Move& m) {
    if (m.shift > 0) return INT_MAX;  // rows scrolled up a region go into the history
    const Capabilities& caps = f.caps;
    Sequences& sequences = f.state.sequences;
    const int n = -m.shift;
    int bytes = repeated_size(scroll_reverse(sequences, n), caps.ri, n);
    bytes = add(bytes, address_size(f, m.top));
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

// Fewer bytes than either way takes, known without filling in the strings for
// the move's rows and count, which costs far more than the rest of the
// weighing: a cursor address, and with it, where the block has rows below, a
// second one to insert or delete rows, or the whole screen's region set again.
int fewer_than_any_way(Frame& f, const Move& m) {
    const int last_row = f.state.rows - 1;
    if (m.bottom == last_row) return f.shortest_address;
    const int whole_screen = size_or_max(scroll_region(f.state.sequences, 0, last_row));
    return f.shortest_address + std::min(f.shortest_address, whole_screen);
}

Way cheapest_way(Frame& f, const Move& m, int& bytes) {
    const int region = region_bytes(f, m), rows = rows_bytes(f, m);
    bytes = std::min(region, rows);
    if (bytes == INT_MAX) return Way::none;
    return rows <= region ? Way::rows : Way::region;
}

// What the rows that come in will show: blanks in the attribute of the first
// one's last cell, with the pen set to it before the move, when the terminal
// fills them so: where its description declares background colour erase and
// it is no wider than the PC's screen (nothing right of it to keep in the
// default colours), as erasing in that pen does; elsewhere only when its pen
// fills alike on every terminal (the default background). Never with what an
// erase might or might not take along (reverse, underline, blink). Else -1,
// and they may show anything.
int fill_of(Frame& f, int row) {
    const FrameState& s = f.state;
    const uint8_t attribute = static_cast<uint8_t>(f.cells[row * pc_columns + pc_columns - 1] >> 8);
    const CellLook& look = s.looks.pen[attribute];
    if (look.reverse || look.underline || look.blink) return -1;
    if (look.bg >= 0 && !(f.caps.bce && s.columns == pc_columns)) return -1;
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
    } else if (s.columns > pc_columns) {
        set_pen(f, default_pen);
    }
    if (way == Way::region) {
        // Only down: see region_bytes.
        const bool whole_screen = m.top == 0 && m.bottom == s.rows - 1;
        if (!whole_screen) put(f, scroll_region(sequences, m.top, m.bottom));
        put(f, cursor_to(sequences, m.top, 0));
        put_repeated(f, scroll_reverse(sequences, n), caps.ri, n);
        s.cursor_row = m.top;
        s.cursor_column = 0;
        if (!whole_screen) {
            put(f, scroll_region(sequences, 0, s.rows - 1));
            s.cursor_row = s.cursor_column = -1;  // where the region left it
        }
    } else {
        // The cursor is in the first column, where deleting and inserting rows
        // leave it, or put it, on every terminal: from one such row to the
        // next the move is that of the row alone where the terminal has it.
        const bool rows_below = m.bottom < s.rows - 1;
        const int low = m.bottom - n + 1;
        if (m.shift > 0) {
            move_to(f, m.top, 0);
            put_repeated(f, delete_rows(sequences, n), caps.dl1, n);
            if (rows_below) {
                move_to(f, low, 0);
                put_repeated(f, insert_rows(sequences, n), caps.il1, n);
            }
        } else {
            if (rows_below) {
                move_to(f, low, 0);
                put_repeated(f, delete_rows(sequences, n), caps.dl1, n);
            }
            move_to(f, m.top, 0);
            put_repeated(f, insert_rows(sequences, n), caps.il1, n);
        }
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

bool scroll_moved_rows(Frame& f) {
    const FrameState& s = f.state;
    const int rows = f.shown_rows;
    if (f.shown_columns != pc_columns || rows < 2) return false;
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
    if (changed_rows < 2) return false;
    // The shifts (by rows - 1 + shift) at which a row that changed shows a row
    // the terminal shows: only there can a move save anything. Rows of one
    // cell repeated (blank rows, rules) are left out: they match at many
    // shifts and cost little to write anyway. A move keeps at least as many
    // rows as it brings in, so it moves by half the rows at most: a page
    // that moved on by a page less a line is written anew, as it would be
    // anyway, rather than scrolled to keep its one line.
    const int farthest = rows / 2;
    // The terminal's rows by key, in a small table with linear probing.
    int8_t row_in_slot[key_slots];
    std::fill(std::begin(row_in_slot), std::end(row_in_slot), int8_t{-1});
    for (int source = 0; source < rows; ++source) {
        if (!s.row_known[source] || uniform(s.shown + source * pc_columns)) continue;
        int slot = slot_of(before[source]);
        while (row_in_slot[slot] >= 0) slot = (slot + 1) % key_slots;
        row_in_slot[slot] = static_cast<int8_t>(source);
    }
    bool shift_seen[2 * pc_rows] = {};
    int shifts_seen = 0;
    for (int row = 0; row < rows; ++row) {
        if (!changed[row]) continue;
        // Whether the row is of one cell repeated is looked at only once its
        // key is found: most rows of a new page match none.
        bool looked_at = false;
        for (int slot = slot_of(now[row]); row_in_slot[slot] >= 0; slot = (slot + 1) % key_slots) {
            const int source = row_in_slot[slot];
            if (now[row] != before[source] || source == row || std::abs(source - row) > farthest) continue;
            if (!looked_at) {
                if (uniform(f.cells + row * pc_columns)) break;
                looked_at = true;
            }
            bool& seen = shift_seen[rows - 1 + source - row];
            shifts_seen += !seen;
            seen = true;
        }
    }
    if (shifts_seen == 0) return false;

    // The bytes to write each row, reckoned for the rows of a move weighed.
    int written[pc_rows];
    std::fill(std::begin(written), std::end(written), -1);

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
            Move m{first, last, shift, 0, 0, -1, 0};
            m.top = shift > 0 ? first : first - n;
            m.bottom = shift > 0 ? last + n : last;
            // The rows moved that changed need not be written; the rows that
            // come in are written whole (blanks at their end erased, or there
            // already), those that did not change too.
            const int first_new = shift > 0 ? last + 1 : m.top;
            int saved = 0, extra = 0;
            for (int row = first; row <= last; ++row)
                if (changed[row]) saved += bytes_to_write(f, written, row);
            for (int row = first_new; row < first_new + n; ++row)
                if (!changed[row]) extra += bytes_to_write(f, written, row);
            int bytes = 0;
            const Way way = saved - extra > std::max(best.gain, fewer_than_any_way(f, m))
                                ? cheapest_way(f, m, bytes)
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
    if (best_way == Way::none) return false;
    scroll(f, best, best_way);
    return true;
}

}  // namespace terminal
