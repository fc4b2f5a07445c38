#include "terminal/frame_writer.h"

#include <algorithm>
#include <cstdio>

#include "terminal/glyph_text.h"

namespace terminal {
namespace {

// A run of blanks at least this long is erased (a few bytes) instead of written.
constexpr int shortest_erased_run = 8;

const CellLook default_pen{-1, -1, false, false, false, false, false};

bool skips_last_cell(const FrameState& state, const Capabilities& caps, int row, int column) {
    // Writing the last cell of the screen scrolls a terminal with automatic
    // margins that wraps at once.
    return caps.am && !caps.xenl && row == state.rows - 1 && column == state.columns - 1;
}

void move_to(FrameState& state, const Capabilities& caps, int row, int column, std::string& out) {
    if (state.cursor_row == row && state.cursor_column == column) return;
    std::string move = with_parameters(caps.cup, row, column);
    if (state.cursor_row == row && state.cursor_column >= 0 && column > state.cursor_column &&
        !caps.cuf.empty()) {
        std::string right = with_parameters(caps.cuf, column - state.cursor_column);
        if (right.size() < move.size()) move = right;
    }
    out += move;
    state.cursor_row = row;
    state.cursor_column = column;
}

void set_pen(FrameState& state, const FrameSettings& settings, CellLook look, std::string& out) {
    const Capabilities& caps = *settings.capabilities;
    look.hidden = false;  // a hidden cell is written as a blank; the pen knows nothing of it
    if (state.pen_known && state.pen == look) return;
    const CellLook& pen = state.pen;
    // Attributes can only be switched off all together.
    bool reset = !state.pen_known || (pen.bold && !look.bold) || (pen.blink && !look.blink) ||
                 (pen.reverse && !look.reverse) || (pen.underline && !look.underline) ||
                 (pen.fg >= 0 && look.fg < 0) || (pen.bg >= 0 && look.bg < 0);
    if (reset) {
        out += caps.sgr0;
        state.pen = default_pen;
    }
    if (look.bold && !pen.bold) out += caps.bold;
    if (look.blink && !pen.blink) out += caps.blink;
    if (look.reverse && !pen.reverse) out += caps.rev;
    if (look.underline && !pen.underline) out += caps.smul;
    if (look.fg >= 0 && look.fg != pen.fg) out += with_parameters(caps.setaf, look.fg);
    if (look.bg >= 0 && look.bg != pen.bg) out += with_parameters(caps.setab, look.bg);
    state.pen = look;
    state.pen_known = true;
}

bool can_erase(const Capabilities& caps, const CellLook& look) {
    return !caps.ech.empty() && (caps.bce || look.bg < 0) && !look.reverse && !look.underline &&
           !look.blink;
}

LookOptions look_options(const FrameSettings& settings, bool blinking) {
    return LookOptions{settings.kind, blinking, settings.blink_is_bright_bg};
}

void write_notice(FrameState& state, const FrameSettings& settings, int row, std::string& out) {
    char text[120];
    std::snprintf(text, sizeof text, " The help needs 80 x 25 (this terminal is %d x %d) ", state.columns,
                  state.rows);
    int length = std::min<int>(static_cast<int>(std::string(text).size()), state.columns);
    if (skips_last_cell(state, *settings.capabilities, row, length - 1)) --length;
    move_to(state, *settings.capabilities, row, 0, out);
    set_pen(state, settings, CellLook{-1, -1, false, false, true, false, false}, out);
    out.append(text, static_cast<size_t>(std::max(length, 0)));
    state.cursor_column = length < state.columns ? length : -1;
    state.notice_shown = true;
}

}  // namespace

Layout layout_of(int rows, int columns) {
    Layout layout{pc_rows, std::min(columns, pc_columns), -1};
    if (rows >= pc_rows && columns >= pc_columns) return layout;
    layout.notice_row = std::min(rows, pc_rows + 1) - 1;
    layout.shown_rows = std::min(rows - 1, pc_rows);
    return layout;
}

void reset_frame(FrameState& state, const FrameSettings& settings, int rows, int columns,
                 std::string& out) {
    const Capabilities& caps = *settings.capabilities;
    std::fill(std::begin(state.shown), std::end(state.shown), unknown_cell);
    state.rows = std::max(rows, 1);
    state.columns = std::max(columns, 1);
    out += caps.sgr0;
    out += caps.civis;
    out += caps.clear;
    state.cursor_row = 0;
    state.cursor_column = 0;
    state.cursor_visible = false;
    state.pen_known = true;
    state.pen = default_pen;
    state.notice_shown = false;
}

void write_frame(FrameState& state, const FrameSettings& settings, const PcScreen& screen,
                 std::string& out) {
    const Capabilities& caps = *settings.capabilities;
    if (screen.blinking != state.blinking) {
        // Every cell with attribute bit 7 looks different now.
        std::fill(std::begin(state.shown), std::end(state.shown), unknown_cell);
        state.blinking = screen.blinking;
    }
    const LookOptions options = look_options(settings, screen.blinking);
    const Layout layout = layout_of(state.rows, state.columns);
    bool hid_cursor = false;
    for (int row = 0; row < layout.shown_rows; ++row) {
        for (int column = 0; column < layout.shown_columns; ++column) {
            const int i = row * pc_columns + column;
            const uint16_t cell = screen.cells[i];
            if (state.shown[i] == cell) continue;
            if (!hid_cursor && state.cursor_visible) {
                out += caps.civis;  // no cursor running over the screen while it is drawn
                state.cursor_visible = false;
            }
            hid_cursor = true;
            if (skips_last_cell(state, caps, row, column)) {
                state.shown[i] = cell;
                continue;
            }
            const auto character = static_cast<uint8_t>(cell & 0xFF);
            const CellLook look = look_of(static_cast<uint8_t>(cell >> 8), options);
            const bool blank = look.hidden || blank_code(character);
            int run = 1;
            if (blank && can_erase(caps, look)) {
                while (column + run < layout.shown_columns) {
                    uint16_t next = screen.cells[i + run];
                    if ((next & 0xFF00) != (cell & 0xFF00) || !blank_code(static_cast<uint8_t>(next & 0xFF)))
                        break;
                    ++run;
                }
            }
            move_to(state, caps, row, column, out);
            set_pen(state, settings, look, out);
            if (run >= shortest_erased_run) {
                out += with_parameters(caps.ech, run);  // the cursor stays where it is
                for (int k = 0; k < run; ++k) state.shown[i + k] = screen.cells[i + k];
                column += run - 1;
                continue;
            }
            if (look.hidden) {
                out += ' ';
            } else {
                append_glyph(out, character, settings.utf8);
            }
            state.shown[i] = cell;
            // Past the last column the terminal's cursor waits to wrap: unknown.
            state.cursor_column = column + 1 < state.columns ? column + 1 : -1;
        }
    }
    if (layout.notice_row >= 0 && !state.notice_shown) write_notice(state, settings, layout.notice_row, out);

    const int row = screen.cursor_row - 1, column = screen.cursor_column - 1;
    const bool visible = screen.cursor_visible && row >= 0 && row < layout.shown_rows && column >= 0 &&
                         column < layout.shown_columns;
    if (visible) {
        move_to(state, caps, row, column, out);
        if (!state.cursor_visible) out += caps.cnorm;
    } else if (state.cursor_visible) {
        out += caps.civis;
    }
    state.cursor_visible = visible;
}

}  // namespace terminal
