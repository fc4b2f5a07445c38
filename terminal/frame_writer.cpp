#include "terminal/frame_writer.h"

#include <algorithm>
#include <cstdio>

#include "terminal/frame_output.h"

namespace terminal {

bool skips_last_cell(const FrameState& state, const Capabilities& caps, int row, int column) {
    // Writing the last cell of the screen scrolls a terminal with automatic
    // margins that wraps at once.
    return caps.am && !caps.xenl && row == state.rows - 1 && column == state.columns - 1;
}

namespace {

bool shows_blank(const FrameState& s, GlyphTable& glyphs, uint16_t cell) {
    return s.looks.hidden[cell >> 8] || glyph_bytes(glyphs, static_cast<uint8_t>(cell)).blank;
}

}  // namespace

void set_pen(Frame& f, const CellLook& look) {
    FrameState& s = f.state;
    const Capabilities& caps = f.caps;
    const uint16_t number = pen_number(look);
    if (s.pen_known && s.pen_number == number) return;
    const CellLook& pen = s.pen;
    // Attributes can only be switched off all together.
    bool reset = !s.pen_known || (pen.bold && !look.bold) || (pen.blink && !look.blink) ||
                 (pen.reverse && !look.reverse) || (pen.underline && !look.underline) ||
                 (pen.fg >= 0 && look.fg < 0) || (pen.bg >= 0 && look.bg < 0);
    if (reset) {
        put(f, caps.sgr0);
        s.pen = default_pen;
    }
    if (look.bold && !pen.bold) put(f, caps.bold);
    if (look.blink && !pen.blink) put(f, caps.blink);
    if (look.reverse && !pen.reverse) put(f, caps.rev);
    if (look.underline && !pen.underline) put(f, caps.smul);
    if (look.fg >= 0 && look.fg != pen.fg) put(f, foreground(s.sequences, look.fg));
    if (look.bg >= 0 && look.bg != pen.bg) put(f, background(s.sequences, look.bg));
    s.pen = look;
    s.pen_number = number;
    s.pen_known = true;
}

void set_pen_of(Frame& f, uint8_t attribute) { set_pen(f, f.state.looks.pen[attribute]); }

bool can_erase(const Capabilities& caps, const CellLook& pen) {
    return (caps.bce || pen.bg < 0) && !pen.reverse && !pen.underline && !pen.blink;
}

namespace {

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
        const std::string_view erase = erase_cells(s.sequences, blanks);
        const int past = end < f.shown_columns ? static_cast<int>(cursor_right(s.sequences, blanks).size()) : 0;
        if (erase.empty() || (end < f.shown_columns && past == 0) ||
            static_cast<int>(erase.size()) + past >= blanks)
            return false;
        move_to(f, row, column);
        set_pen_of(f, attribute);
        put(f, erase_cells(s.sequences, blanks));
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

// Where the cells written one after another from `column` in its pen end: at
// least at `end`, then on while they changed and share the pen, up to a run of
// blanks that may be erased instead, or the cell that must not be written.
int end_of_stretch(Frame& f, int row, int column, int end, int stop, bool erasable) {
    const FrameState& s = f.state;
    const uint16_t* cells = f.cells + row * pc_columns;
    const uint16_t* shown = s.shown + row * pc_columns;
    const uint8_t attribute = static_cast<uint8_t>(cells[column] >> 8);
    const uint16_t pen_number = s.looks.pen_number[attribute];
    GlyphTable& glyphs = f.state.glyphs;
    int at = end;
    for (; at < stop && shown[at] != cells[at]; ++at) {
        const uint8_t next = static_cast<uint8_t>(cells[at] >> 8);
        if (next != attribute && s.looks.pen_number[next] != pen_number) break;
        if (erasable && next == attribute && shows_blank(s, glyphs, cells[at]) &&
            (at + 1 == f.shown_columns ||
             ((cells[at + 1] >> 8) == attribute && shows_blank(s, glyphs, cells[at + 1]))))
            break;
    }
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
    end = end_of_stretch(f, row, column, end, stop, erasable);
    move_to(f, row, column);
    set_pen_of(f, attribute);
    write_cells(f, row, column, end);
    s.cursor_row = row;
    cursor_after_writing(f, end);
    return end;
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

namespace {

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

void write_notice(Frame& f, int row) {
    FrameState& s = f.state;
    char text[120];
    const int length = std::snprintf(text, sizeof text, " The help needs 80 x 24 (this terminal is %d x %d) ",
                                     s.columns, s.rows);
    int shown = std::min(length, s.columns);
    if (skips_last_cell(s, f.caps, row, shown - 1)) --shown;
    move_to(f, row, 0);
    set_pen(f, CellLook{-1, -1, false, false, true, false, false});
    put(f, std::string_view(text, static_cast<size_t>(std::max(shown, 0))));
    cursor_after_writing(f, shown);
    s.notice_shown = true;
}

// Flushes the buffer unless the glyph bytes of `cells` more cells fit in it.
// A row's cells always fit once it is flushed.
static_assert(pc_columns * sizeof(GlyphBytes::bytes) <= sizeof(Frame::buffer));
void make_room(Frame& f, int cells) {
    if (f.used + static_cast<size_t>(cells) * sizeof(GlyphBytes::bytes) > sizeof f.buffer) flush(f);
}

}  // namespace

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
        const GlyphBytes& glyph = glyph_bytes(glyphs, static_cast<uint8_t>(cell));
        if (hidden[cell >> 8]) {
            *out++ = ' ';
        } else if (glyph.size != overlong_glyph) {
            // All the bytes a glyph can have, at once; only its own count.
            std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
            out += glyph.size;
        } else {
            f.used = static_cast<int>(out - f.buffer);
            std::string bytes;
            append_glyph(bytes, static_cast<uint8_t>(cell), glyphs.utf8);
            put(f, bytes);
            make_room(f, to - at - 1);
            out = f.buffer + f.used;
        }
    }
    f.used = static_cast<int>(out - f.buffer);
}

Layout layout_of(int rows, int columns) {
    Layout layout{pc_rows, std::min(columns, pc_columns), -1, 0};
    if (rows >= pc_rows && columns >= pc_columns) return layout;
    if (rows == pc_rows - 1 && columns >= pc_columns) {
        layout.shown_rows = pc_rows - 1;
        layout.first_row = 1;
        return layout;
    }
    layout.notice_row = std::min(rows, pc_rows + 1) - 1;
    layout.shown_rows = std::min(rows - 1, pc_rows);
    return layout;
}

void reset_frame(FrameState& state, const FrameSettings& settings, int rows, int columns,
                 std::string& out) {
    const Capabilities& caps = *settings.capabilities;
    std::fill(std::begin(state.row_known), std::end(state.row_known), false);
    state.rows = std::max(rows, 1);
    state.columns = std::max(columns, 1);
    out += caps.sgr0;
    out += caps.civis;
    // The whole screen scrolls again, should a scrolling region of another
    // size be left from before a resize. Kept: a scroll of a block sets it too.
    use_capabilities(state.sequences, caps);
    out += scroll_region(state.sequences, 0, state.rows - 1);
    out += caps.clear;
    state.cursor_row = 0;
    state.cursor_column = 0;
    state.cursor_visible = false;
    state.pen_known = true;
    state.pen = default_pen;
    state.pen_number = pen_number(default_pen);
    state.notice_shown = false;
}

void write_frame(FrameState& state, const FrameSettings& settings, const PcScreen& screen,
                 std::string& out) {
    if (screen.blinking != state.blinking) {
        // Every cell with attribute bit 7 looks different now.
        std::fill(std::begin(state.row_known), std::end(state.row_known), false);
        state.blinking = screen.blinking;
    }
    use_capabilities(state.sequences, *settings.capabilities);
    prepare_looks(state.looks, LookOptions{settings.kind, screen.blinking, settings.blink_is_bright_bg});
    use_locale(state.glyphs, settings.utf8);
    const Layout layout = layout_of(state.rows, state.columns);
    // The picture holds the terminal's rows: row 0 is the PC's first row shown.
    Frame f{state, *settings.capabilities, screen.cells + layout.first_row * pc_columns, layout.shown_rows,
            layout.shown_columns, static_cast<int>(cursor_to(state.sequences, 0, 0).size()), false, out, 0, {}};
    if (layout.notice_row < 0) scroll_moved_rows(f);
    for (int row = 0; row < layout.shown_rows; ++row) draw_row(f, row);
    if (layout.notice_row >= 0 && !state.notice_shown) write_notice(f, layout.notice_row);

    const int row = screen.cursor_row - 1 - layout.first_row, column = screen.cursor_column - 1;
    const bool visible = screen.cursor_visible && row >= 0 && row < layout.shown_rows && column >= 0 &&
                         column < layout.shown_columns;
    if (visible) {
        move_to(f, row, column);
        if (!state.cursor_visible) put(f, f.caps.cnorm);
    } else if (state.cursor_visible) {
        put(f, f.caps.civis);
    }
    state.cursor_visible = visible;
    flush(f);
}

}  // namespace terminal
