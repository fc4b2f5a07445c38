// The rows of the PC's screen on the terminal: the cells that differ from the
// picture of what it shows, each run written in its pen, or erased where that
// takes fewer bytes, and taken into the picture.
#include <algorithm>
#include <bit>

#include "terminal/frame.h"

namespace terminal {
namespace {

// The cell shows as a blank: its attribute shows nothing, or its glyph is one.
bool shows_blank(const FrameState& s, uint16_t cell) {
    return s.looks.hidden[cell >> 8] || blank_code(static_cast<uint8_t>(cell));
}

// Erases the blanks from `column` to `end` when that takes fewer bytes than
// writing them; whether it did.
bool erase_if_shorter(Frame& f, int row, int column, int end) {
    FrameState& s = f.state;
    const uint8_t attribute = static_cast<uint8_t>(f.cells[row * pc_columns + column] >> 8);
    const int blanks = end - column;
    // To the end of the row, unless the terminal is wider than the PC's screen
    // and the colour would run on beyond it.
    if (end == f.shown_columns && !f.caps.el.empty() && static_cast<int>(f.caps.el.size()) < blanks &&
        (f.shown_columns == s.columns || s.looks.pen[attribute].bg < 0)) {
        move_to(f, row, column);
        set_pen_of(f, attribute);
        put(f, f.caps.el);
    } else {
        // The cursor stays: count the move past the erased cells too.
        const FilledIn erase = erase_cells(s.sequences, blanks);
        const int past = end < f.shown_columns ? cursor_right(s.sequences, blanks).size() : 0;
        if (erase.empty() || (end < f.shown_columns && past == 0) || erase.size() + past >= blanks) return false;
        move_to(f, row, column);
        set_pen_of(f, attribute);
        put(f, erase);
    }
    const size_t at = static_cast<size_t>(row * pc_columns + column);
    std::memcpy(s.shown + at, f.cells + at, static_cast<size_t>(blanks) * sizeof s.shown[0]);
    return true;
}

// The end of a run of blanks in the cell's attribute from `column` on, four
// cells at a time while they are the very same cell.
int end_of_blanks(Frame& f, int row, int column) {
    const uint16_t* cells = f.cells + row * pc_columns;
    const uint16_t cell = cells[column];
    const uint64_t four = cell * 0x0001000100010001ull;
    int end = column + 1;
    for (uint64_t next; end + 4 <= f.shown_columns; end += 4) {
        std::memcpy(&next, cells + end, sizeof next);
        if (next != four) break;
    }
    while (end < f.shown_columns && (cells[end] >> 8) == (cell >> 8) &&
           shows_blank(f.state, cells[end]))
        ++end;
    return end;
}

// Stores one cell's bytes at `out`, in room made for them, and returns where
// the next go. A glyph too long for its table slot goes through the frame's
// buffer, after which room is made again for the `cells_after` still to come.
inline char* store_glyph(Frame& f, char* out, uint16_t cell, bool hidden, const GlyphBytes& glyph, int cells_after) {
    if (hidden) {
        *out++ = ' ';
        return out;
    }
    if (glyph.size != overlong_glyph) {
        // The whole slot at once; only the glyph's own bytes are kept.
        std::memcpy(out, &glyph, sizeof glyph);
        return out + glyph.size;
    }
    f.used = static_cast<int>(out - f.buffer);
    std::string bytes;
    append_glyph(bytes, static_cast<uint8_t>(cell), f.state.glyphs.utf8);
    put(f, bytes);
    make_room(f, cells_after);
    return f.buffer + f.used;
}

// Cells that did not change, `bytes` of them written again over `cells`,
// are the cursor's shortest way past them to the changed cell after them.
// Decided here only for one or two bytes, without weighing every way as
// move_to does: a way from the first column costs a carriage return (or home)
// and at least a byte to go right again, so it is never shorter; the cursor
// address is considered only when it may be shorter; the move right must be
// longer. Anything longer is left to move_to.
constexpr int most_bytes_written_through = 2;
bool written_through(Frame& f, int bytes, int cells) {
    return bytes <= most_bytes_written_through && bytes <= f.shortest_address &&
           bytes < size_or_max(cursor_right(f.state.sequences, cells));
}

// Where the cells from `from` on that did not change end, when they are
// written through (written_through) to the cell that changed after them; else
// `from`.
int end_of_cheap_gap(Frame& f, int row, int from, int stop) {
    const FrameState& s = f.state;
    const uint16_t* const cells = f.cells + row * pc_columns;
    const uint16_t* const shown = s.shown + row * pc_columns;
    int bytes = 0, at = from;
    for (; at < stop && shown[at] == cells[at]; ++at) {
        const uint16_t cell = cells[at];
        if (s.looks.pen_number[cell >> 8] != s.pen_number) return from;
        bytes += s.looks.hidden[cell >> 8] ? 1 : glyph_bytes(f.state.glyphs, static_cast<uint8_t>(cell)).size;
        if (bytes > most_bytes_written_through) return from;
    }
    if (at == stop || !written_through(f, bytes, at - from)) return from;
    return at;
}

// Eight cells at a time, as a vector of eight 16-bit lanes (SSE2 on x86-64,
// NEON on ARM, plain code elsewhere: the compiler's vector extension). Most
// cells of a page are changed printable ASCII in one attribute, and each
// costs a few instructions this way rather than a few dozen one by one.
using EightCells = uint16_t __attribute__((vector_size(16)));
using EightLanes = int16_t __attribute__((vector_size(16)));  // a comparison's result: all ones where true
using EightBytes = uint8_t __attribute__((vector_size(8)));

EightCells load_eight(const uint16_t* cells) {
    EightCells eight;
    std::memcpy(&eight, cells, sizeof eight);
    return eight;
}

// The first lane marked (all ones), 8 when none is: from one byte a lane,
// in memory order, read as a 64-bit word.
int first_marked(EightLanes marked) {
    const EightBytes bytes = __builtin_convertvector(marked, EightBytes);
    uint64_t marks;
    std::memcpy(&marks, &bytes, sizeof marks);
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
    return bit / 8;
}

// How many of eight cells, from the first, need nothing but their character
// written: each is printable ASCII (20h..7Eh) in the stretch's attribute
// (`attribute_bits`, the high byte); each changed (differs from `before`),
// or lies in a run of at most `gap_cells` that did not change, between cells
// that did, which is written through (see gaps_written_through: such a cell is a
// byte); and, where blanks may be erased, none is a blank followed by a blank
// (nor a blank last: the cell after it is not among the eight).
int plain_cells_of_eight(EightCells now, EightCells before, uint16_t attribute_bits, bool erasable, int gap_cells) {
    // Codes 0..FFh compare alike as signed lanes, which every vector unit has.
    const EightLanes code = reinterpret_cast<EightLanes>(now & 0x00FF);
    EightLanes failed = ((now & 0xFF00) != attribute_bits) | (code < 0x20) | (code > 0x7E);
    // The lanes that did not change, and the same moved by one and two lanes:
    // what is before a lane (nothing before the first) and after it (nothing
    // known after the last, so a run there is never taken: `known_after`).
    const EightLanes same = now == before, none = {};
    const EightLanes known_after = {-1, -1, -1, -1, -1, -1, -1, 0}, two_known_after = {-1, -1, -1, -1, -1, -1, 0, 0};
    EightLanes gap = {};
    if (gap_cells >= 1) {
        const EightLanes before_it = __builtin_shufflevector(none, same, 7, 8, 9, 10, 11, 12, 13, 14);
        const EightLanes after_it = __builtin_shufflevector(same, none, 1, 2, 3, 4, 5, 6, 7, 8);
        gap = same & ~before_it & ~after_it & known_after;
        if (gap_cells >= 2) {
            const EightLanes two_before = __builtin_shufflevector(none, same, 6, 7, 8, 9, 10, 11, 12, 13);
            const EightLanes two_after = __builtin_shufflevector(same, none, 2, 3, 4, 5, 6, 7, 8, 9);
            gap |= same & after_it & ~before_it & ~two_after & two_known_after;  // the first of two
            gap |= same & before_it & ~two_before & ~after_it & known_after;     // the second of two
        }
    }
    failed |= same & ~gap;
    if (erasable) {
        const EightLanes blank = code == ' ';
        const EightLanes blank_after = __builtin_shufflevector(blank, none, 1, 2, 3, 4, 5, 6, 7, 8);
        failed |= blank & (blank_after | ~known_after);
    }
    return first_marked(failed);
}

// Eight cells that are one and the same, changed, in the stretch's
// attribute, and no blank: the rules and frames of a page, whose glyphs are
// not ASCII.
bool eight_of_one_changed_cell(EightCells now, EightCells before, uint16_t attribute_bits) {
    const uint16_t first = now[0];
    const EightLanes failed = (now != first) | (now == before);
    return first_marked(failed) == 8 && (first & 0xFF00) == attribute_bits && !blank_code(static_cast<uint8_t>(first));
}

// The characters of eight cells as eight bytes, in their order.
EightBytes eight_characters(EightCells now) { return __builtin_convertvector(now & 0x00FF, EightBytes); }

// Writes the cells from `column` on in its pen, taking each into the picture:
// those up to `end` whatever they are, then on while they changed and share
// the pen, up to a run of blanks that may be erased instead, or the cell that
// must not be written. Cells that did not change are written through where
// that is the cursor's shortest way past them and the cell after them has the
// same attribute, as move_to would write them, so that the stretch goes on
// as it would start there. Where it ends. One pass that decides and stores,
// as the cells of a page are thousands.
int write_stretch(Frame& f, int row, int column, int end, int stop, bool erasable) {
    FrameState& s = f.state;
    // Locals, so that the compiler keeps them in registers while bytes are
    // stored (a store of a byte may change any memory, as far as it knows).
    const uint16_t* const cells = f.cells + row * pc_columns;
    const uint16_t* const shown = s.shown + row * pc_columns;
    const bool* const hidden = s.looks.hidden;
    const uint16_t* const pen_numbers = s.looks.pen_number;
    const bool some_hidden = s.looks.some_hidden;
    const uint8_t attribute = static_cast<uint8_t>(cells[column] >> 8);
    const uint16_t pen_number = pen_numbers[attribute];
    const bool blank_in_attribute = hidden[attribute];
    const int shown_columns = f.shown_columns;
    make_room(f, stop - column);
    char* out = f.buffer + f.used;
    const bool eight_at_a_time = !some_hidden && s.glyphs.ascii_as_itself;
    const uint16_t attribute_bits = static_cast<uint16_t>(attribute << 8);
    int at = column;
    while (at < stop) {
        // Plain cells eight at a time: whatever else would be weighed for
        // them, they would be written just so.
        while (eight_at_a_time && at >= end && at + 8 <= stop) {
            const EightCells now = load_eight(cells + at), before = load_eight(shown + at);
            const int plain = plain_cells_of_eight(now, before, attribute_bits, erasable, f.through_cells);
            if (plain == 0 && eight_of_one_changed_cell(now, before, attribute_bits)) {
                const GlyphBytes& glyph = s.glyphs.code[static_cast<uint8_t>(now[0])];
                if (glyph.size == 0 || glyph.size == overlong_glyph) break;
                for (int k = 0; k < 8; ++k, out += glyph.size) std::memcpy(out, &glyph, sizeof glyph);
                at += 8;
                continue;
            }
            const EightBytes characters = eight_characters(now);
            std::memcpy(out, &characters, sizeof characters);  // only the plain ones are kept
            out += plain;
            at += plain;
            if (plain < 8) break;
        }
        if (at == stop) break;
        // One cell, weighed whole.
        const uint16_t cell = cells[at];
        const uint8_t next = static_cast<uint8_t>(cell >> 8);
        if (at >= end) {
            if (shown[at] == cell) {
                const int past = end_of_cheap_gap(f, row, at, stop);
                if (past == at || (cells[past] >> 8) != attribute) break;
                end = past;  // the cells of the gap are written whatever they are
                continue;
            }
            if (next != attribute) {
                if (pen_numbers[next] != pen_number) break;
            } else if (erasable && (blank_in_attribute || blank_code(static_cast<uint8_t>(cell))) &&
                       (at + 1 == shown_columns ||
                        ((cells[at + 1] >> 8) == attribute &&
                         (blank_in_attribute || blank_code(static_cast<uint8_t>(cells[at + 1])))))) {
                // Two blanks in a row in the pen's own attribute may start a run to erase.
                break;
            }
        }
        out = store_glyph(f, out, cell, hidden[next], glyph_bytes(s.glyphs, static_cast<uint8_t>(cell)), stop - at - 1);
        ++at;
    }
    f.used = static_cast<int>(out - f.buffer);
    std::memcpy(s.shown + row * pc_columns + column, cells + column, static_cast<size_t>(at - column) * sizeof cells[0]);
    return at;
}

// Draws from a changed cell on: the run of blanks it starts (erased when that is
// shorter), or the cells written one after another in its pen. The column to
// look at next.
int draw_changed(Frame& f, int row, int column) {
    FrameState& s = f.state;
    const uint16_t cell = f.cells[row * pc_columns + column];
    const int stop = skips_last_cell(s, f.caps, row, f.shown_columns - 1) ? f.shown_columns - 1 : f.shown_columns;
    if (column >= stop) {
        s.shown[row * pc_columns + column] = cell;  // the cell that must not be written
        return column + 1;
    }
    const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    const bool erasable = can_erase(f.caps, s.looks.pen[attribute]);
    int end = column + 1;  // written whatever follows
    if (erasable && shows_blank(s, cell)) {
        end = end_of_blanks(f, row, column);
        if (erase_if_shorter(f, row, column, end)) return end;
        end = std::min(end, stop);
    }
    move_to(f, row, column);
    set_pen_of(f, attribute);
    end = write_stretch(f, row, column, end, stop, erasable);
    s.cursor_row = row;
    cursor_after_writing(f, end);
    return end;
}

// The first cell from `column` on that differs, eight cells at a time while
// they are the same.
int first_changed(const uint16_t* cells, const uint16_t* shown, int column, int width) {
    for (; column + 8 <= width; column += 8) {
        const int same = first_marked(load_eight(cells + column) != load_eight(shown + column));
        if (same < 8) return column + same;
    }
    while (column < width && shown[column] == cells[column]) ++column;
    return column;
}

}  // namespace

int gaps_written_through(Frame& f) {
    int cells = 0;
    while (cells < most_bytes_written_through && written_through(f, cells + 1, cells + 1)) ++cells;
    return cells;
}

bool skips_last_cell(const FrameState& state, const Capabilities& caps, int row, int column) {
    // Writing the last cell of the screen scrolls a terminal with automatic
    // margins that wraps at once.
    return caps.am && !caps.xenl && row == state.rows - 1 && column == state.columns - 1;
}

void draw_row(Frame& f, int row) {
    const uint16_t* cells = f.cells + row * pc_columns;
    uint16_t* shown = f.state.shown + row * pc_columns;
    if (!f.state.row_known[row]) {
        // Every cell differs from what the terminal is taken to show.
        for (int column = 0; column < pc_columns; ++column) shown[column] = static_cast<uint16_t>(~cells[column]);
        f.state.row_known[row] = true;
    }
    int column = 0;
    for (;;) {
        column = first_changed(cells, shown, column, f.shown_columns);
        if (column == f.shown_columns) return;
        hide_cursor(f);
        column = draw_changed(f, row, column);
    }
}

void write_cells(Frame& f, int row, int from, int to) {
    FrameState& s = f.state;
    const uint16_t* const cells = f.cells + row * pc_columns;
    std::memcpy(s.shown + row * pc_columns + from, cells + from, static_cast<size_t>(to - from) * sizeof cells[0]);
    make_room(f, to - from);
    char* out = f.buffer + f.used;
    for (int at = from; at < to; ++at) {
        const uint16_t cell = cells[at];
        out = store_glyph(f, out, cell, s.looks.hidden[cell >> 8], glyph_bytes(s.glyphs, static_cast<uint8_t>(cell)),
                          to - at - 1);
    }
    f.used = static_cast<int>(out - f.buffer);
}

}  // namespace terminal
