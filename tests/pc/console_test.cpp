/*
 * Pins the text console on an 80-by-25 screen with 1-based columns and rows: cursor moves, writing
 * with wrap and clipping, clearing, saving and restoring a rectangle, and reading keys. The
 * console is checked only through the cells it leaves in video memory, read by the headless
 * snapshot helpers or by peeking the 0xB800 segment.
 */
#include <gtest/gtest.h>

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/video_memory.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/snapshot.h"

using headless::attr_at;
using headless::char_at;
using headless::text_at;

TEST(Console, BackspaceMovesBackWithoutWriting) {
    pc::console_move_cursor(10, 3);
    pc::console_write("ab");
    // After "ab" from column 10 the cursor is at 12; the backspace takes it to 11, so "c"
    // overwrites the b and the cursor ends at 12 again.
    pc::console_put_char(0x08);
    pc::console_write("c");
    EXPECT_EQ(text_at(10, 3, 2), "ac");
    EXPECT_EQ(pc::console_cursor_column(), 12);
    EXPECT_EQ(pc::console_cursor_row(), 3);
}

TEST(Console, CursorMovesOutsideTheScreenAreIgnored) {
    pc::console_move_cursor(5, 6);
    // Column 81, row 26 and any zero or negative value fall outside 1..80 by 1..25, so each must
    // leave the cursor at (5, 6).
    for (auto [column, row] : {std::pair{81, 1}, {0, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
        pc::console_move_cursor(column, row);
        EXPECT_EQ(pc::console_cursor_column(), 5) << column << "," << row;
        EXPECT_EQ(pc::console_cursor_row(), 6) << column << "," << row;
    }
    pc::console_move_cursor(80, 25);
    EXPECT_EQ(pc::console_cursor_column(), 80);
}

TEST(Console, TextUsesTheConsoleAttributeAndWrapsToTheNextRow) {
    pc::console_set_attr(0xCF);
    pc::console_move_cursor(79, 2);
    // x lands in column 79 and y in 80, then z wraps to column 1 of row 3, leaving the cursor at
    // column 2.
    pc::console_write("xyz");
    EXPECT_EQ(text_at(79, 2, 2), "xy");
    EXPECT_EQ(char_at(1, 3), 'z');
    EXPECT_EQ(attr_at(1, 3), 0xCF);
    EXPECT_EQ(pc::console_cursor_column(), 2);
}

TEST(Console, TextRunningPastTheLastCellStopsThere) {
    pc::console_move_cursor(78, 25);
    pc::console_write("abcdef");
    EXPECT_EQ(text_at(78, 25, 3), "abc");
    EXPECT_EQ(pc::console_cursor_column(), 80);
    EXPECT_EQ(pc::console_cursor_row(), 25);
}

TEST(Console, ClearBlanksEveryCellInTheAttributeAndHomesTheCursor) {
    pc::console_move_cursor(40, 12);
    pc::console_set_attr(0x10);
    pc::console_clear();
    // 0x1020 is the attribute 0x10 in the high byte and a space in the low byte.
    for (unsigned i = 0; i < pc::screen_cells; ++i) ASSERT_EQ(pc::peek_cell(0xB800, i), 0x1020) << i;
    EXPECT_EQ(pc::console_cursor_column(), 1);
    EXPECT_EQ(pc::console_cursor_row(), 1);
}

TEST(Console, SavedRectangleComesBackExactlyAfterOtherDrawing) {
    for (unsigned i = 0; i < pc::screen_cells; ++i)
        pc::poke_cell(0xB800, i, static_cast<uint16_t>(i * 7919));
    // Columns 17 to 59 are 43 cells and rows 13 to 19 are 7, so the buffer holds 301 cells.
    uint16_t saved[43 * 7];
    pc::console_save_rect(17, 13, 59, 19, saved);
    pc::console_set_attr(0x4E);
    pc::console_clear();
    pc::console_restore_rect(17, 13, 59, 19, saved);
    for (int row = 13; row <= 19; ++row)
        for (int column = 17; column <= 59; ++column) {
            unsigned i = static_cast<unsigned>((row - 1) * 80 + column - 1);
            ASSERT_EQ(pc::peek_cell(0xB800, i), static_cast<uint16_t>(i * 7919)) << column << "," << row;
        }
    EXPECT_EQ(char_at(16, 13), ' ');  // outside the rectangle the clear stays
}

TEST(Console, ReadKeyGivesExtendedKeysAsZeroThenScanCode) {
    pc::push_key('a');
    pc::push_extended_key(pc::scan::up);
    EXPECT_TRUE(pc::console_key_waiting());
    EXPECT_EQ(pc::console_read_key(), 'a');
    EXPECT_EQ(pc::console_read_key(), 0);
    EXPECT_EQ(pc::console_read_key(), 0x48);
    EXPECT_FALSE(pc::console_key_waiting());
}

TEST(Console, ReadKeyWaitsUntilAKeyArrives) {
    headless::on_next_wait([] { pc::push_key('k'); });
    EXPECT_EQ(pc::console_read_key(), 'k');
    EXPECT_EQ(headless::waits(), 1);
}
