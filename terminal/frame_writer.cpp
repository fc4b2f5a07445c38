// The frame writer's entry points: the terminal cleared and the picture
// forgotten, a frame brought up to date, and the part of the PC's screen a
// terminal of a size shows.
#include "terminal/frame_writer.h"

#include <algorithm>
#include <cstdio>

#include "terminal/frame.h"

namespace terminal {
namespace {

// The line on a terminal too small for the screen, saying the size needed.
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

}  // namespace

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
    out += scroll_region(state.sequences, 0, state.rows - 1).bytes();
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
            layout.shown_columns, cursor_to(state.sequences, 0, 0).size(), 0, false, out, 0, {}};
    f.through_cells = gaps_written_through(f);
    // After the last frame every row it drew matched the PC's: only the rows
    // stored into since can differ, and the rows the picture does not know, or
    // all of them once a scroll moved rows in the picture.
    const uint32_t written = screen.written_rows >> layout.first_row;
    bool all_known = true;
    for (int row = 0; row < layout.shown_rows; ++row) all_known = all_known && state.row_known[row];
    const bool scrolled = layout.notice_row < 0 && (written != 0 || !all_known) && scroll_moved_rows(f);
    for (int row = 0; row < layout.shown_rows; ++row)
        if (scrolled || !state.row_known[row] || (written >> row & 1u) != 0) draw_row(f, row);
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
