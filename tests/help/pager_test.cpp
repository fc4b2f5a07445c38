/*
 * Tests for `help::run_pager`, the help viewer, on a 23-row text area (rows 2 to 24) with a status
 * bar on row 25. The tests cover where an offset opens the page and how keys, status-bar clicks
 * and wheel notches move the top line, all bounded by the last page (100 shown lines give a last
 * top of 77). They also check when the text area is redrawn, using a marked cell that only a
 * redraw clears. Each test places a document, runs the pager through steps at its waits, and reads
 * rows back from the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_document.h"
#include "help/pager.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "screen/choice_input.h"
#include "screen/screen_scheme.h"
#include "tests/help/help_fixture.h"

using namespace help_test;
using headless::attr_at;
using headless::char_at;
using headless::press_extended;
using headless::text_at;

namespace {

// Each test gets a fresh screen and arena; the mouse is used only where a test turns it on.
class PagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_screen();
        set_up_arena();
    }
};

// Opens the pager at line start, presses the key and tells which line row 2 shows.
std::string top_after(int start, uint8_t scan) {
    // Uses the first wait to press the key and the second to read row 2; Esc then leaves.
    std::string shown;
    run_pager_with(offset_of_line(start), 0,
                   {[=] { press_extended(scan); }, [&] { shown = row_start(2); }});
    return shown;
}

}  // namespace

TEST_F(PagerTest, OpensAtTheLineThatHoldsTheTopicOffset) {
    place_document(numbered_document(100));  // the last top line is 77
    struct Case {
        uint16_t offset;
        int top;
    };
    const Case cases[] = {
        {offset_of_line(40), 40},
        {static_cast<uint16_t>(offset_of_line(40) + 5), 40},
        {static_cast<uint16_t>(offset_of_line(41) - 1), 40},  // its LF
        {0, 0},                                               // the unshown first line
        {offset_of_line(77), 77},
        {offset_of_line(78), 77},  // a topic in the last 22 lines opens the last page
        {offset_of_line(99), 77},
        {help::help_document.size, 77},  // at or past the end of the text
        {0xFFFF, 77},
    };
    for (const Case& c : cases) {
        std::string top, bottom;
        run_pager_with(c.offset, 0, {[&] {
                           top = row_start(2);
                           bottom = row_start(24);
                       }});
        EXPECT_EQ(top, line_name(c.top)) << c.offset;
        EXPECT_EQ(bottom, line_name(c.top + 22)) << c.offset;
    }
}

TEST_F(PagerTest, KeysMoveTheTopLine) {
    place_document(numbered_document(100));
    struct Case {
        int start;
        uint8_t scan;
        int top;
    };
    // Up and Down move one line; Page Up and Page Down move 22, so 30 goes to 8 and 23 to 1. Each
    // move is clamped to 0 and 77, so 22 ends at 0 and 60 at 77 instead of 82.
    const Case cases[] = {
        {10, pc::scan::up, 9},         {1, pc::scan::up, 0},
        {10, pc::scan::down, 11},      {77, pc::scan::down, 77},
        {30, pc::scan::page_up, 8},    {23, pc::scan::page_up, 1},
        {22, pc::scan::page_up, 0},    {0, pc::scan::page_down, 22},
        {60, pc::scan::page_down, 77}, {50, pc::scan::home, 0},
        {5, pc::scan::end, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(top_after(c.start, c.scan), line_name(c.top)) << c.start << " " << std::hex << int(c.scan);
}

TEST_F(PagerTest, PagingAThirtyLineDocumentStopsAtItsLastPage) {
    place_document(numbered_document(30));
    // A 30-line document's last top line is 30 - 23 = 7, so Page Down from 0 stops there.
    EXPECT_EQ(top_after(0, pc::scan::page_down), line_name(7));
    EXPECT_EQ(top_after(7, pc::scan::page_up), line_name(0));
}

TEST_F(PagerTest, PagesOverlapByOneLine) {
    place_document(numbered_document(100));
    std::string last_row, first_row_after, last_row_after;
    run_pager_with(offset_of_line(10), 0,
                   {[&] {
                        last_row = row_start(24);
                        press_extended(pc::scan::page_down);
                    },
                    [&] {
                        first_row_after = row_start(2);
                        press_extended(pc::scan::page_up);
                    },
                    [&] { last_row_after = row_start(24); }});
    EXPECT_EQ(last_row, line_name(32));
    EXPECT_EQ(first_row_after, line_name(32));
    EXPECT_EQ(last_row_after, line_name(32));
}

TEST_F(PagerTest, KeysThatLeaveThePageWhereItIsDrawNothing) {
    place_document(numbered_document(100));
    struct Case {
        int start;
        uint8_t scan;
        bool redrawn;
    };
    // At either end, keys that would move past it leave the mark. Down from 0 and Up from 77 move
    // and clear it, which shows the mark does detect a redraw.
    const Case cases[] = {
        {0, pc::scan::home, false},      {0, pc::scan::up, false},
        {0, pc::scan::page_up, false},   {77, pc::scan::page_down, false},
        {77, pc::scan::end, false},      {77, pc::scan::down, false},
        {0, pc::scan::down, true},       {77, pc::scan::up, true},  // the mark does show a redraw
        {30, pc::scan::left, false},  // not a pager key
    };
    for (const Case& c : cases) {
        bool marked = false;
        run_pager_with(offset_of_line(c.start), 0, {[=] {
                                                         mark_text_area();
                                                         press_extended(c.scan);
                                                     },
                                                     [&] { marked = text_area_marked(); }});
        EXPECT_EQ(marked, !c.redrawn) << c.start << " " << std::hex << int(c.scan);
    }
}

TEST_F(PagerTest, OrdinaryKeysDoNothing) {
    place_document(numbered_document(100));
    bool marked = false;
    std::string top;
    run_pager_with(offset_of_line(30), 0, {[] {
                                               mark_text_area();
                                               // Ordinary characters, CR and control bytes leave
                                               // both the mark and the top line alone.
                                               headless::type("HPIQGO=\x1f hpq\r");
                                           },
                                           [&] {
                                               marked = text_area_marked();
                                               top = row_start(2);
                                           }});
    EXPECT_TRUE(marked);
    EXPECT_EQ(top, line_name(30));
}

TEST_F(PagerTest, StatusBarLabelsAreItsClickZones) {
    use_mouse();
    place_document(numbered_document(100));
    struct Case {
        int column;
        int top;  // from line 30
    };
    const Case cases[] = {
        {5, 29}, {7, 31}, {12, 8}, {15, 8}, {17, 52}, {20, 52}, {25, 0}, {28, 0}, {30, 77}, {32, 77},
        {6, 30}, {11, 30}, {16, 30}, {21, 30}, {33, 30}, {50, 30},  // between and beside the labels
    };
    for (const Case& c : cases) {
        std::string top;
        run_pager_with(offset_of_line(30), 0,
                       {[=] { headless::click(0, c.column, 25); }, [&] { top = row_start(2); }});
        EXPECT_EQ(top, line_name(c.top)) << "column " << c.column;
    }
    // A left click in the text does nothing; a right click anywhere leaves.
    std::string top;
    headless::on_next_wait([] { headless::click(0, 17, 10); });
    headless::on_next_wait([&] {
        top = row_start(2);
        headless::click(1, 40, 10);
    });
    EXPECT_EQ(headless::exit_code_of([] { help::run_pager(offset_of_line(30), 0); }), -1);
    EXPECT_EQ(top, line_name(30));
}

TEST_F(PagerTest, StatusBarAndCursorState) {
    place_document(numbered_document(100));
    const uint8_t bar = static_cast<uint8_t>(screen::screen_scheme.bar_attr);
    std::string labels;
    uint8_t blank_attr = 0;
    pc::CursorShape shape_while_waiting = pc::CursorShape::normal;
    run_pager_with(0, 0, {[&] {
                       labels = text_at(1, 25, 45);
                       blank_attr = attr_at(80, 25);
                       shape_while_waiting = pc::console_cursor_shape();
                   }});
    EXPECT_EQ(labels, "    \x18 \x19    PgUp PgDn    Home End    ALT-S F3 ");
    EXPECT_EQ(attr_at(5, 25), bar);
    EXPECT_EQ(attr_at(43, 25), bar);
    // The blank end of the bar keeps the bar's background nibble with foreground 7.
    EXPECT_EQ(blank_attr, (bar & 0xF0) | 0x07);
    // The cursor is hidden while the pager waits and shown again with its normal shape after the
    // pager returns.
    EXPECT_EQ(shape_while_waiting, pc::CursorShape::none);
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::normal);
}

TEST_F(PagerTest, TextRowsTakeTheDimAttributeOnTheTextBackground) {
    place_document(document_of({"ab"}));
    run_pager_with(0, 0, {});
    // The same attribute covers the text, the fill after the line's end, and an empty row.
    EXPECT_EQ(attr_at(1, 2), 0x17);
    EXPECT_EQ(attr_at(3, 2), 0x17);  // the fill behind the line's end
    EXPECT_EQ(attr_at(1, 3), 0x17);
}

TEST_F(PagerTest, ShortDocumentsShowWhatThereIsAndNeverMove) {
    struct Case {
        std::string text;
        int lines;
    };
    // Up to 23 lines fit on one page, so the last top stays 0. A document that is only the unshown
    // first line, or empty, has no shown lines at all.
    const Case cases[] = {
        {numbered_document(5), 5},
        {numbered_document(22), 22},
        {numbered_document(23), 23},
        {"title only, no line end", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        place_document(c.text);
        for (uint8_t scan : {pc::scan::page_down, pc::scan::end, pc::scan::down}) {
            bool marked = false;
            std::vector<std::string> rows;
            run_pager_with(0xFFFF, 0, {[=] {
                                           mark_text_area();
                                           press_extended(scan);
                                       },
                                       [&] {
                                           marked = text_area_marked();
                                           for (int row = 2; row <= 24; ++row) rows.push_back(row_start(row));
                                       }});
            EXPECT_TRUE(marked) << c.lines << " lines, scan " << std::hex << int(scan);
            ASSERT_EQ(rows.size(), 23u);
            for (int row = 2; row <= 24; ++row) {
                const int k = row - 2;
                EXPECT_EQ(rows[k], k < c.lines ? line_name(k) : std::string(8, ' ')) << c.lines << " row " << row;
            }
        }
    }
}

namespace {

// The mouse in use, its driver just reset: no releases or notches from before.
void use_fresh_mouse() {
    use_mouse();
    // The reset drops notches and releases recorded before, so they cannot reach the pager.
    pc::mouse_reset();
}

// Turns the wheel by notches: positive toward the user.
void turn_wheel(int notches) { pc::mouse_record_wheel(notches); }

}  // namespace

TEST_F(PagerTest, AWheelNotchScrollsThreeLinesBoundedByTheDocument) {
    use_fresh_mouse();
    place_document(numbered_document(100));  // the last top line is 77
    struct Case {
        int start;
        int notches;
        int top;
    };
    // Each notch moves three lines, and notches read together are summed: 30 by -3 is 30 - 9 = 21.
    // The result is clamped to 0 and 77, so 75 by 1 stops at 77 and 30 by 40 ends there too.
    const Case cases[] = {
        {30, 1, 33},  {30, -1, 27}, {30, 2, 36}, {30, -3, 21},  // several notches read at once
        {75, 1, 77},  {77, 1, 77},  {77, -1, 74},                 // the last page
        {2, -1, 0},   {0, -1, 0},   {0, 1, 3},                    // the first page
        {30, 40, 77}, {30, -40, 0},
    };
    for (const Case& c : cases) {
        bool marked = false;
        std::string top;
        run_pager_with(offset_of_line(c.start), 0, {[=] {
                                                         mark_text_area();
                                                         turn_wheel(c.notches);
                                                     },
                                                     [&] {
                                                         marked = text_area_marked();
                                                         top = row_start(2);
                                                     }});
        EXPECT_EQ(top, line_name(c.top)) << c.start << " by " << c.notches;
        // A notch that leaves the page where it is draws nothing, as Up and Down.
        EXPECT_EQ(marked, c.top == c.start) << c.start << " by " << c.notches;
    }
}

TEST_F(PagerTest, EachNotchWakesThePagerOnce) {
    use_fresh_mouse();
    place_document(numbered_document(100));
    std::vector<std::string> tops;
    int waits_before = 0, waits_after = 0;
    auto look = [&] { tops.push_back(row_start(2)); };
    run_pager_with(offset_of_line(30), 0, {[&] {
                                               waits_before = headless::waits();
                                               turn_wheel(1);
                                           },
                                           [&] { look(), turn_wheel(1); },
                                           [&] { look(), turn_wheel(-1); },
                                           [&] {
                                               look();
                                               waits_after = headless::waits();
                                           }});
    EXPECT_EQ(tops, (std::vector<std::string>{line_name(33), line_name(36), line_name(33)}));
    // Three notches gave exactly three wakes, one per notch.
    EXPECT_EQ(waits_after - waits_before, 3);  // no notch lost, none waited over twice
}

TEST_F(PagerTest, WithoutTheMouseInUseTheWheelDoesNothing) {
    use_fresh_mouse();
    // Clearing the in-use flag after the driver is installed makes the pager ignore the wheel
    // although notches are recorded.
    screen::launch_mode.mouse_in_use = 0;
    place_document(numbered_document(100));
    std::string top;
    run_pager_with(offset_of_line(30), 0, {[] { turn_wheel(1); }, [&] { top = row_start(2); }});
    EXPECT_EQ(top, line_name(30));
}

TEST_F(PagerTest, NotchesTurnedOnOtherScreensAreDropped) {
    use_fresh_mouse();
    place_document(numbered_document(100));
    // Turned at the menu, before the pager opened.
    turn_wheel(5);
    std::vector<std::string> tops;
    auto look = [&] { tops.push_back(row_start(2)); };
    // The five notches turned before opening are gone (first look is 30). One notch moves to 33.
    // Four notches turned while the search field is open are dropped when it closes, so the page
    // is still at 33 afterwards, and the last notch brings it back to 30.
    run_pager_with(offset_of_line(30), 0,
                   {[&] { look(), turn_wheel(1); },
                    [&] { look(), press_extended(pc::scan::alt_s); },
                    // In the search field, then the field is left with Esc.
                    [] { turn_wheel(4), headless::type("\x1b"); },
                    [&] { look(), turn_wheel(-1); },
                    [&] { look(); }});
    EXPECT_EQ(tops, (std::vector<std::string>{line_name(30), line_name(33), line_name(33), line_name(30)}));
}
