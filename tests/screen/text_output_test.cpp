/*
 * Checks the text-mode writers against colour text memory at segment B800h, read back as 16-bit
 * cells with the attribute in the high byte and the character in the low one. Each test compares
 * raw cells, the console cursor and attribute, or write_position, and expects cells it never wrote
 * to read 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"
#include "tests/headless/snapshot.h"

using headless::attr_at;
using headless::char_at;
using headless::text_at;
using namespace screen;

namespace {
// Rows and columns count from 1: cell(80, 25) reads index 24 * 80 + 79 = 1999.
uint16_t cell(int column, int row) {
    return pc::peek_cell(0xB800, static_cast<unsigned>((row - 1) * 80 + column - 1));
}
void fill_all(uint16_t value) {
    for (unsigned i = 0; i < pc::screen_cells; ++i) pc::poke_cell(0xB800, i, value);
}
}  // namespace

TEST(FillRect, BackgroundGivesBlankCells) {
    struct Case {
        uint16_t background;
        uint16_t cell;
    };
    // Background b gives a space in light grey on b (1 gives 0x1720), except 7, where the
    // foreground turns black (0x7020); row 2 stays untouched.
    for (Case c : {Case{0, 0x0720}, {1, 0x1720}, {7, 0x7020}, {9, 0x9720}, {15, 0xF720}}) {
        fill_rect(1, 1, 80, 1, c.background);
        EXPECT_EQ(cell(1, 1), c.cell) << c.background;
        EXPECT_EQ(cell(80, 1), c.cell) << c.background;
        EXPECT_EQ(cell(1, 2), 0) << c.background;
    }
}

TEST(FillRect, EmptyRangesWriteNothing) {
    fill_rect(10, 5, 9, 6, 4);   // right below left
    fill_rect(10, 5, 12, 4, 4);  // bottom above top
    for (unsigned i = 0; i < pc::screen_cells; ++i) ASSERT_EQ(pc::peek_cell(0xB800, i), 0);
    fill_rect(10, 5, 10, 5, 4);
    EXPECT_EQ(cell(10, 5), 0x4720);
}

TEST(ClearScreen, AttributeFromBackgroundAndBrightBackgroundsOn) {
    // Background 0 gives light grey on black, and blinking is off, so attribute bit 7 brightens
    // backgrounds.
    clear_screen(0);
    EXPECT_EQ(cell(1, 1), 0x0720);
    EXPECT_EQ(cell(80, 25), 0x0720);
    EXPECT_FALSE(pc::blink_enabled());
    // Background 1 gives black on blue (0x10), unlike fill_rect's 0x17, and the cursor goes home.
    clear_screen(1);
    EXPECT_EQ(cell(40, 12), 0x1020);
    EXPECT_EQ(pc::console_cursor_column(), 1);
    EXPECT_EQ(pc::console_cursor_row(), 1);
}

TEST(WriteText, ContinuesOnTheSameRowAndLeavesTheCursorBehind) {
    // 11 characters from column 20 end at 30; write_text carries on at 31 in the same attribute,
    // so 8 more end at 38 and the cursor sits at 39.
    write_text_attr(20, 17, 0xCF, "Quit / Skip");
    write_text(" / Retry");
    EXPECT_EQ(text_at(20, 17, 19), "Quit / Skip / Retry");
    EXPECT_EQ(attr_at(38, 17), 0xCF);
    EXPECT_EQ(pc::console_cursor_column(), 39);
    EXPECT_EQ(pc::console_cursor_row(), 17);
    EXPECT_EQ(pc::console_attr(), 0xCF);
}

TEST(WriteText, EmptyTextOnlyMovesTheCursor) {
    write_text_at(5, 9, "");
    EXPECT_EQ(cell(5, 9), 0);
    EXPECT_EQ(pc::console_cursor_column(), 5);
    EXPECT_EQ(pc::console_cursor_row(), 9);
}

TEST(WriteText, TextEndingInColumn80LeavesTheCursorWhereItWas) {
    pc::console_move_cursor(3, 3);
    // abc ends in column 80; the next cell would be off the row, so the cursor keeps its earlier
    // place.
    write_text_at(78, 2, "abc");
    EXPECT_EQ(text_at(78, 2, 3), "abc");
    EXPECT_EQ(pc::console_cursor_column(), 3);
    EXPECT_EQ(pc::console_cursor_row(), 3);
}

TEST(WriteText, RunsOnIntoTheNextRowAndStopsAtTheEndOfMemory) {
    set_text_attr(0x1F);
    write_text_at(79, 3, "xyz");
    EXPECT_EQ(char_at(1, 4), 'z');
    // Only columns 79 and 80 of row 25 remain before the end of memory: 2 of the 29 characters
    // appear.
    write_text_at(79, 25, "the rest falls off the screen");
    EXPECT_EQ(text_at(79, 25, 2), "th");
    EXPECT_EQ(write_position.column, 79 + 29);
}

// Texts longer than a row, from anywhere: every cell as if stored one by one.
TEST(WriteText, LongTextsRunOnRowAfterRowCellForCell) {
    struct Case {
        uint16_t column, row;
        size_t length;
    };
    // {81, 2, 5} starts at index 160, the first cell of row 3; {1, 25, 300} fills row 25 alone
    // before memory ends.
    const Case cases[] = {{1, 1, 80}, {1, 1, 81}, {5, 23, 200}, {80, 10, 161}, {1, 25, 300}, {3, 24, 79}, {81, 2, 5}};
    for (const Case& c : cases) {
        fill_all(0);
        set_text_attr(0x1E);
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        write_text_at(c.column, c.row, text.c_str());
        for (unsigned index = 0; index < pc::screen_cells; ++index) {
            const long long written = static_cast<long long>(index) - ((c.row - 1) * 80 + c.column - 1);
            const uint16_t expected =
                written >= 0 && written < static_cast<long long>(c.length) ? 0x1E00 | static_cast<uint8_t>(text[written]) : 0;
            ASSERT_EQ(pc::peek_cell(0xB800, index), expected) << c.column << "," << c.row << " +" << c.length << " at " << index;
        }
        EXPECT_EQ(write_position.column, c.column + c.length);
    }
}

TEST(DrawFrame, SingleAndDoubleFramesLieOutsideTheRectangle) {
    // The frame lies one cell outside the rectangle 10,5 to 12,6, so its corners are 9,4 and 13,7.
    draw_frame(10, 5, 12, 6, FRAME_SINGLE, 0x1E);
    EXPECT_EQ(cell(9, 4), 0x1E00 | 218);
    EXPECT_EQ(cell(13, 4), 0x1E00 | 191);
    EXPECT_EQ(cell(9, 7), 0x1E00 | 192);
    EXPECT_EQ(cell(13, 7), 0x1E00 | 217);
    EXPECT_EQ(cell(10, 4), 0x1E00 | 196);
    EXPECT_EQ(cell(12, 7), 0x1E00 | 196);
    EXPECT_EQ(cell(9, 5), 0x1E00 | 179);
    EXPECT_EQ(cell(13, 6), 0x1E00 | 179);
    EXPECT_EQ(cell(10, 5), 0);  // inside stays
    draw_frame(30, 5, 31, 5, FRAME_DOUBLE, 0x07);
    EXPECT_EQ(cell(29, 4), 0x0700 | 201);
    EXPECT_EQ(cell(32, 6), 0x0700 | 188);
    EXPECT_EQ(cell(29, 5), 0x0700 | 186);
    EXPECT_EQ(cell(31, 4), 0x0700 | 205);
}

TEST(DrawFrame, ShadowHalfBlocksKeepTheBackgroundUnderThem) {
    fill_all(0x1720);  // a blue area
    draw_frame(10, 5, 20, 8, FRAME_SHADOW, 0x90);  // only the low four bits count
    // Shadow colour 0 is the foreground and the blue under it the background: a lower half block
    // in 0x10 beside the first row, full blocks in 0x00 beside the rest, upper half blocks in 0x10
    // along row 9 from column 11.
    EXPECT_EQ(cell(21, 5), 0x1000 | 220);
    EXPECT_EQ(cell(21, 6), 0x0000 | 219);
    EXPECT_EQ(cell(21, 8), 0x0000 | 219);
    EXPECT_EQ(cell(11, 9), 0x1000 | 223);
    EXPECT_EQ(cell(21, 9), 0x1000 | 223);
    EXPECT_EQ(cell(10, 9), 0x1720);
    EXPECT_EQ(cell(21, 4), 0x1720);
    draw_frame(30, 12, 40, 12, FRAME_SHADOW, 0x03);  // one row: only the lower half block at the side
    EXPECT_EQ(cell(41, 12), 0x1300 | 220);
    EXPECT_EQ(cell(41, 13), 0x1300 | 223);
}

TEST(DrawPanel, ColourPanelIsTitleBodyAndShadow) {
    fill_all(0x1720);
    // Title row 13 in background 6, body rows 14 to 18 black on grey, and the 0x90 shadow counted
    // as colour 0 as in the frame tests.
    draw_panel(18, 13, 58, 18, 6, 7, 0x90);
    EXPECT_EQ(cell(18, 13), 0x6720);
    EXPECT_EQ(cell(58, 13), 0x6720);
    EXPECT_EQ(cell(18, 14), 0x7020);
    EXPECT_EQ(cell(58, 18), 0x7020);
    EXPECT_EQ(cell(59, 13), 0x1000 | 220);
    EXPECT_EQ(cell(59, 14), 0x0000 | 219);
    EXPECT_EQ(cell(59, 19), 0x1000 | 223);
    EXPECT_EQ(cell(17, 14), 0x1720);
}

TEST(DrawPanel, MonochromePanelHasADoubleFrameOnItsTopRow) {
    // display_mode 7 gives the monochrome look: the body is 0x0720 whatever colours are passed.
    screen_scheme.display_mode = 7;
    draw_panel(10, 5, 70, 21, 3, 3, 1);
    // The top border sits on the panel's own row 5; the sides and the bottom border lie outside,
    // in columns 9 and 71 and row 22.
    EXPECT_EQ(cell(9, 5), 0x0700 | 201);
    EXPECT_EQ(cell(10, 5), 0x0700 | 205);
    EXPECT_EQ(cell(70, 5), 0x0700 | 205);
    EXPECT_EQ(cell(71, 5), 0x0700 | 187);
    EXPECT_EQ(cell(9, 6), 0x0700 | 186);
    EXPECT_EQ(cell(71, 21), 0x0700 | 186);
    EXPECT_EQ(cell(9, 22), 0x0700 | 200);
    EXPECT_EQ(cell(40, 22), 0x0700 | 205);
    EXPECT_EQ(cell(40, 12), 0x0720);
}
