#pragma once
// The console service over the PC: keys, the cursor, the console attribute, text
// at the cursor, the whole-screen clear and saving and restoring a rectangle. Its
// text lands in the same video cells as the direct writes.
#include <cstdint>

namespace pc {

enum class CursorShape : uint8_t { none, normal };

// True while a key is waiting; takes nothing and never waits.
bool console_key_waiting();
// Waits for one key and takes it: a character key gives its code, an extended key
// 0 and, on the next read, its scan code.
uint8_t console_read_key();
// Nothing to do until the user acts: sleep until input or a signal arrives. The
// wait loops call this after a pass that found nothing, so a waiting program
// burns no processor time.
void console_idle();

void console_set_attr(uint8_t attribute);
uint8_t console_attr();

// Text at the cursor in the console attribute, the cursor moving on one column a
// character and on to the next row after column 80. 08h moves the cursor one
// column back and writes nothing. Past the last cell nothing more is written.
void console_put_char(uint8_t c);
void console_write(const char* text);

// Columns 1..80 and rows 1..25; a position outside the screen is ignored.
void console_move_cursor(int column, int row);
int console_cursor_column();
int console_cursor_row();

void console_set_cursor_shape(CursorShape shape);
CursorShape console_cursor_shape();

// Every cell a blank in the console attribute; the cursor to column 1, row 1.
void console_clear();

// Cells of columns left..right, rows top..bottom, row by row, character and
// attribute each. The buffer holds (right - left + 1) x (bottom - top + 1) cells.
void console_save_rect(int left, int top, int right, int bottom, uint16_t* buffer);
void console_restore_rect(int left, int top, int right, int bottom, const uint16_t* buffer);

// Back to the state at power-on, for tests that share one process.
void reset_console_for_tests();

}  // namespace pc
