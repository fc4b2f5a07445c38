// The rows of the PC's screen on the terminal: the cells that differ from the
// picture of what it shows, each run written in its pen, or erased where that
// takes fewer bytes, and taken into the picture.
#include <algorithm>

#include "terminal/frame.h"

namespace terminal {
namespace {

// The cell shows as a blank: its attribute shows nothing, or its glyph is one.
bool shows_blank(const FrameState& s, GlyphTable& glyphs, uint16_t cell) {
    return s.looks.hidden[cell >> 8] || glyph_bytes(glyphs, static_cast<uint8_t>(cell)).blank;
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
           shows_blank(f.state, f.state.glyphs, cells[end]))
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
        // All the bytes a glyph can have, at once; only its own count.
        std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
        return out + glyph.size;
    }
    f.used = static_cast<int>(out - f.buffer);
    std::string bytes;
    append_glyph(bytes, static_cast<uint8_t>(cell), f.state.glyphs.utf8);
    put(f, bytes);
    make_room(f, cells_after);
    return f.buffer + f.used;
}

// Writes the cells from `column` on in its pen, taking each into the picture
// as it is written: those up to `end` whatever they are, then on while they
// changed and share the pen, up to a run of blanks that may be erased
// instead, or the cell that must not be written. Where they end. One pass
// that decides and writes, as the cells of a page are thousands.
int write_stretch(Frame& f, int row, int column, int end, int stop, bool erasable) {
    FrameState& s = f.state;
    // Locals, so that the compiler keeps them in registers while bytes are stored.
    const uint16_t* const cells = f.cells + row * pc_columns;
    uint16_t* const shown = s.shown + row * pc_columns;
    const bool* const hidden = s.looks.hidden;
    const uint16_t* const pen_numbers = s.looks.pen_number;
    GlyphTable& glyphs = s.glyphs;
    const uint8_t attribute = static_cast<uint8_t>(cells[column] >> 8);
    const uint16_t pen_number = pen_numbers[attribute];
    const bool blank_in_attribute = hidden[attribute];
    const int shown_columns = f.shown_columns;
    make_room(f, stop - column);
    char* out = f.buffer + f.used;
    int at = column;
    for (; at < stop; ++at) {
        const uint16_t cell = cells[at];
        const uint8_t next = static_cast<uint8_t>(cell >> 8);
        const GlyphBytes& glyph = glyph_bytes(glyphs, static_cast<uint8_t>(cell));
        if (at >= end) {
            if (shown[at] == cell) break;
            if (next != attribute && pen_numbers[next] != pen_number) break;
            // Two blanks in a row in the pen's own attribute may start a run to erase.
            if (erasable && next == attribute && (blank_in_attribute || glyph.blank) &&
                (at + 1 == shown_columns ||
                 ((cells[at + 1] >> 8) == attribute &&
                  (blank_in_attribute || glyph_bytes(glyphs, static_cast<uint8_t>(cells[at + 1])).blank))))
                break;
        }
        shown[at] = cell;
        out = store_glyph(f, out, cell, hidden[next], glyph, stop - at - 1);
    }
    f.used = static_cast<int>(out - f.buffer);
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
    if (erasable && shows_blank(s, s.glyphs, cell)) {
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

// The first cell from `column` on that differs, four cells at a time while
// they are the same.
int first_changed(const uint16_t* cells, const uint16_t* shown, int column, int width) {
    for (uint64_t now, before; column + 4 <= width; column += 4) {
        std::memcpy(&now, cells + column, sizeof now);
        std::memcpy(&before, shown + column, sizeof before);
        if (now != before) break;
    }
    while (column < width && shown[column] == cells[column]) ++column;
    return column;
}

}  // namespace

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
    // Locals, so that the compiler keeps them in registers while bytes are stored.
    const uint16_t* const cells = f.cells + row * pc_columns;
    uint16_t* const shown = s.shown + row * pc_columns;
    const bool* const hidden = s.looks.hidden;
    GlyphTable& glyphs = s.glyphs;
    // Room for all the bytes that every cell's glyph can have, made once
    // rather than looked for at every cell.
    make_room(f, to - from);
    char* out = f.buffer + f.used;
    for (int at = from; at < to; ++at) {
        const uint16_t cell = cells[at];
        shown[at] = cell;  // the picture takes each cell as it is written
        out = store_glyph(f, out, cell, hidden[cell >> 8], glyph_bytes(glyphs, static_cast<uint8_t>(cell)), to - at - 1);
    }
    f.used = static_cast<int>(out - f.buffer);
}

}  // namespace terminal
