/*
 * Keeps the console's attribute, cursor position and cursor shape in one file-local record, and
 * turns text and rectangles into cell reads and writes on the colour segment of video memory.
 * console_read_key polls the host and then sleeps through it until the keyboard buffer holds a
 * code. After the final cell is written, the cursor row can stand one past the last row. Writing
 * stops there, and the cursor getters clamp it.
 */
#include "pc/console.h"

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/video_memory.h"

namespace pc {
namespace {
// The state at power-on: light grey on black, the cursor at the top left.
struct ConsoleState {
    uint8_t attribute = 0x07;
    int cursor_column = 1;
    int cursor_row = 1;
    CursorShape cursor_shape = CursorShape::normal;
};
ConsoleState console;

// Zero-based cell index: column 1, row 1 gives 0; column 80, row 25 gives 24 × 80 + 79 = 1999.
unsigned cursor_index() {
    return static_cast<unsigned>((console.cursor_row - 1) * screen_columns + console.cursor_column - 1);
}

bool on_screen(int column, int row) {
    return column >= 1 && column <= screen_columns && row >= 1 && row <= screen_rows;
}
}  // namespace

bool console_key_waiting() {
    host_poll_input();
    return !keyboard_empty();
}

uint8_t console_read_key() {
    while (!console_key_waiting()) console_idle();
    return pop_key();
}

void console_idle() { host_wait_for_input(); }

void console_set_attr(uint8_t value) { console.attribute = value; }
uint8_t console_attr() { return console.attribute; }

void console_put_char(uint8_t c) {
    if (c == 0x08) {
        if (console.cursor_column > 1) --console.cursor_column;
        return;
    }
    if (console.cursor_row > screen_rows) return;  // ran past the last cell
    poke_cell(colour_segment, cursor_index(), static_cast<uint16_t>(console.attribute << 8 | c));
    // Writing column 80 of row 25 leaves the row at 26, which the check above and the cursor
    // getters handle.
    if (++console.cursor_column > screen_columns) {
        console.cursor_column = 1;
        ++console.cursor_row;
    }
}

void console_write(const char* text) {
    for (; *text; ++text) console_put_char(static_cast<uint8_t>(*text));
}

void console_move_cursor(int column, int row) {
    // The cursor also stays where it was, so a bad position cannot push the next write off the
    // screen.
    if (!on_screen(column, row)) return;
    console.cursor_column = column;
    console.cursor_row = row;
}

// A cursor that ran past the last cell stays on it.
int console_cursor_column() { return console.cursor_row > screen_rows ? screen_columns : console.cursor_column; }
int console_cursor_row() { return console.cursor_row > screen_rows ? screen_rows : console.cursor_row; }

void console_set_cursor_shape(CursorShape shape) { console.cursor_shape = shape; }
CursorShape console_cursor_shape() { return console.cursor_shape; }

void console_clear() {
    // The blanks take the current attribute, so the attribute set before clearing decides the
    // background.
    fill_cells(colour_segment, 0, screen_cells, static_cast<uint16_t>(console.attribute << 8 | ' '));
    console.cursor_column = 1;
    console.cursor_row = 1;
}

// Unlike console_move_cursor, the rectangle is not checked against the screen; the caller keeps it
// on screen.
void console_save_rect(int left, int top, int right, int bottom, uint16_t* buffer) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            *buffer++ = peek_cell(colour_segment,
                                  static_cast<unsigned>((row - 1) * screen_columns + column - 1));
}

// Reads the buffer in the same row-by-row order that console_save_rect fills it, so the same
// rectangle comes back cell for cell.
void console_restore_rect(int left, int top, int right, int bottom, const uint16_t* buffer) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            poke_cell(colour_segment,
                      static_cast<unsigned>((row - 1) * screen_columns + column - 1), *buffer++);
}

void reset_console_for_tests() { console = ConsoleState{}; }

}  // namespace pc
