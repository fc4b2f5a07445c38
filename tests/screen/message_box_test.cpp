/*
 * Drives message_box through the headless host: each test sets up the display, queues steps that
 * run at the box's waits to type or click, and checks the result, the screen while the box is up
 * and the screen after it. Skip gives 1 and Retry 2; Quit, Esc and a right click end through the
 * orderly exit, seen through headless::exit_code_of with code 0. On row 17 the zones are Quit at
 * columns 20-23, Skip at 27-30 and Retry at 34-38.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/display_setup.h"
#include "screen/launch_mode.h"
#include "screen/message_box.h"
#include "screen/orderly_exit.h"
#include "screen/text_output.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/snapshot.h"

using namespace screen;
using headless::attr_at;
using headless::char_at;
using headless::click;
using headless::text_at;
using headless::type;

namespace {

// Button numbers for headless::click.
constexpr int left = 0, right = 1;

// The BIOS mode goes first because setup_display reads it; the mouse flag must be set, or a click
// is not reported as a release.
void set_up_display(uint8_t video_mode) {
    pc::write_bios_byte(pc::bios_video_mode, video_mode);
    setup_display();
    screen_ready = 1;
    pc::mouse_install(true);
    launch_mode.mouse_in_use = 0xFF;
}

// Every cell different, so that a cell put back in the wrong place shows.
void fill_with_pattern() {
    // For example cell (1,1) gets character 4 and attribute 8, and cell (2,1) character 7 and
    // attribute 9; both values wrap at 256.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            put_cell(column, row, static_cast<uint8_t>(column * 3 + row),
                     static_cast<uint8_t>(column + row * 7));
}

// Each value holds the attribute in its high byte and the character in its low byte, as the checks
// against before[] read them.
std::vector<uint16_t> all_cells() {
    return std::vector<uint16_t>(pc::video_cells(), pc::video_cells() + pc::screen_cells);
}

// A quiet screen under the box for the pictures: a blue background with a few
// lines of text that the box and its shadow cover.
void draw_background() {
    fill_rect(1, 1, 80, 25, 1);
    for (int row = 11; row <= 21; ++row)
        write_text_attr(10, static_cast<uint16_t>(row), 0x1E,
                        "background text background text background text background text");
}

// Runs the box; the step runs at its first wait.
int16_t box_with(uint16_t mode, uint16_t number, uint16_t error_code, std::function<void()> step) {
    // The step runs at the box's first wait, when the box is drawn, so it both inspects the screen
    // and answers.
    headless::on_next_wait(std::move(step));
    return message_box(mode, number, error_code);
}

// Message number 10 and no error code; the result is the code the orderly exit ends with.
int exit_code_of_box(uint16_t mode, std::function<void()> step) {
    return headless::exit_code_of([&] { box_with(mode, 10, 0, step); });
}

}  // namespace

// The box saves and puts back exactly the cells it and its shadow cover, in both video modes.
TEST(MessageBox, SkipPutsBackEveryCellOnColourAndMonochrome) {
    for (uint8_t video_mode : {3, 7}) {
        set_up_display(video_mode);
        fill_with_pattern();
        const std::vector<uint16_t> before = all_cells();
        int16_t result = box_with(1, MSG_KEYWORD_NOT_FOUND, 0, [] {
            // The box is up: something under it has changed.
            EXPECT_EQ(text_at(20, 14, 17), "Keywork not found");
            type("s");
        });
        EXPECT_EQ(result, 1) << int(video_mode);
        EXPECT_EQ(all_cells(), before) << int(video_mode);
    }
}

// The question "Quit / Skip / Retry ?  " starts at column 20 and is 23 long, so the cursor waits
// at its last cell, column 42.
TEST(MessageBox, PictureOnColour) {
    set_up_display(3);
    draw_background();
    const std::vector<uint16_t> before = all_cells();
    int16_t result = box_with(2, MSG_KEYWORD_NOT_FOUND, 2, [] {
        headless::expect_screen_matches("message_box_colour");
        EXPECT_EQ(attr_at(20, 14), 0xCF);
        EXPECT_EQ(pc::console_cursor_column(), 42);
        EXPECT_EQ(pc::console_cursor_row(), 17);
        EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::normal);
        EXPECT_TRUE(pc::mouse_cursor_shown());
        type("r");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(all_cells(), before);
    // The box rings the bell once through standard output.
    EXPECT_EQ(headless::standard_output(), "\a");
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
    EXPECT_FALSE(pc::mouse_cursor_shown());
}

TEST(MessageBox, PictureOnMonochrome) {
    set_up_display(7);
    draw_background();
    const std::vector<uint16_t> before = all_cells();
    int16_t result = box_with(2, MSG_KEYWORD_NOT_FOUND, 2, [] {
        headless::expect_screen_matches("message_box_mono");
        // Monochrome draws the box in 0x07 where colour uses 0xCF.
        EXPECT_EQ(attr_at(20, 14), 0x07);
        type("s");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(all_cells(), before);
    EXPECT_EQ(headless::standard_output(), "\a");
}

TEST(MessageBox, QuestionAndCursorInEachMode) {
    set_up_display(3);
    box_with(1, MSG_KEYWORD_NOT_FOUND, 0, [] {
        EXPECT_EQ(text_at(20, 17, 15), "Quit / Skip ?  ");
        // "Quit / Skip ?  " is 15 long from column 20, so the cursor sits at 20 + 14 = 34.
        EXPECT_EQ(pc::console_cursor_column(), 34);
        EXPECT_EQ(pc::console_cursor_row(), 17);
        type("s");
    });
    box_with(2, MSG_KEYWORD_NOT_FOUND, 0, [] {
        EXPECT_EQ(text_at(20, 17, 23), "Quit / Skip / Retry ?  ");
        EXPECT_EQ(attr_at(38, 17), 0xCF);
        EXPECT_EQ(pc::console_cursor_column(), 42);
        type("s");
    });
}

// Letters match in either case, and a click anywhere inside a word's zone, from its first to its
// last column, chooses it.
TEST(MessageBox, SkipAndRetryByKeyAndClick) {
    set_up_display(3);
    struct Case {
        uint16_t mode;
        std::function<void()> answer;
        int16_t result;
        const char* what;
    };
    const std::vector<Case> cases = {
        {1, [] { type("s"); }, 1, "s"},
        {1, [] { type("S"); }, 1, "S"},
        {1, [] { click(left, 27, 17); }, 1, "click on S of Skip"},
        {1, [] { click(left, 30, 17); }, 1, "click on p of Skip"},
        {2, [] { type("s"); }, 1, "s, mode 2"},
        {2, [] { type("r"); }, 2, "r"},
        {2, [] { type("R"); }, 2, "R"},
        {2, [] { click(left, 34, 17); }, 2, "click on R of Retry"},
        {2, [] { click(left, 38, 17); }, 2, "click on y of Retry"},
    };
    for (const Case& c : cases) EXPECT_EQ(box_with(c.mode, 10, 0, c.answer), c.result) << c.what;
}

TEST(MessageBox, RetryAndClicksBesideTheWordsAreIgnored) {
    set_up_display(3);
    struct Case {
        uint16_t mode;
        std::function<void()> ignored;
        const char* what;
    };
    const std::vector<Case> cases = {
        {1, [] { type("r"); }, "r in mode 1"},
        {1, [] { click(left, 34, 17); }, "Retry's zone in mode 1"},
        {1, [] { click(left, 38, 17); }, "Retry's zone in mode 1, its end"},
        {2, [] { click(left, 24, 17); }, "between Quit and Skip"},
        {2, [] { click(left, 26, 17); }, "between Quit and Skip, before Skip"},
        {2, [] { click(left, 31, 17); }, "between Skip and Retry"},
        {2, [] { click(left, 33, 17); }, "between Skip and Retry, before Retry"},
        {2, [] { click(left, 39, 17); }, "after Retry"},
        {2, [] { click(left, 21, 16); }, "above Quit"},
        {2, [] { click(left, 28, 18); }, "below Skip"},
        {2, [] { type("x"); }, "another letter"},
    };
    // Two waits: the ignored input wakes the box and it waits again, then 's' ends it; a third
    // wait or a result other than 1 would mean the input was taken.
    for (const Case& c : cases) {
        // Skip comes only at the wait after the ignored input.
        headless::on_next_wait(c.ignored);
        headless::on_next_wait([] { type("s"); });
        const int waits_before = headless::waits();
        EXPECT_EQ(message_box(c.mode, 10, 0), 1) << c.what;
        EXPECT_EQ(headless::waits() - waits_before, 2) << c.what;
    }
}

TEST(MessageBox, QuitEscAndRightClickEndThroughTheOrderlyExit) {
    struct Case {
        uint16_t mode;
        std::function<void()> answer;
        const char* what;
    };
    const std::vector<Case> cases = {
        {1, [] { type("q"); }, "q"},
        {1, [] { type("Q"); }, "Q"},
        {1, [] { click(left, 20, 17); }, "click on Q of Quit"},
        {1, [] { click(left, 23, 17); }, "click on t of Quit"},
        {1, [] { type("\x1b"); }, "Esc"},
        {1, [] { click(right, 70, 3); }, "right click"},
        {2, [] { type("q"); }, "q, mode 2"},
        {2, [] { click(right, 34, 17); }, "right click on Retry"},
    };
    for (const Case& c : cases) {
        // Set up anew for each case, since the orderly exit clears the screen.
        set_up_display(3);
        fill_with_pattern();
        EXPECT_EQ(exit_code_of_box(c.mode, c.answer), 0) << c.what;
        // The orderly exit clears the screen on a direct launch; a plain end would not.
        EXPECT_EQ(char_at(20, 14), ' ') << c.what;
        EXPECT_EQ(attr_at(20, 14), 0x07) << c.what;
        EXPECT_TRUE(pc::keyboard_empty()) << c.what;
    }
}

// Mode 0 asks nothing and ends through the orderly exit on any key, extended key or click.
TEST(MessageBox, ModeZeroEndsOnAnyKeyOrClick) {
    const std::vector<std::pair<const char*, std::function<void()>>> answers = {
        {"a letter", [] { type("x"); }},
        {"q", [] { type("q"); }},
        {"Esc", [] { type("\x1b"); }},
        {"F3", [] { headless::press_extended(pc::scan::f3); }},
        {"left click anywhere", [] { click(left, 2, 2); }},
        {"right click", [] { click(right, 2, 2); }},
    };
    for (const auto& [what, answer] : answers) {
        set_up_display(3);
        const std::function<void()> step = [answer] {
            // Mode 0 asks nothing: no question on row 17.
            EXPECT_EQ(text_at(20, 17, 4), std::string(4, ' '));
            answer();
        };
        EXPECT_EQ(exit_code_of_box(0, step), 0) << what;
    }
}

TEST(MessageBox, ErrorCodeLineOnlyWhenNonZero) {
    set_up_display(3);
    struct Case {
        uint16_t code;
        const char* line;
    };
    // The code is printed as four upper-case hex digits followed by h, so 2 becomes 0002h.
    for (Case c : {Case{2, "Error code : 0002h"}, {0xBEEF, "Error code : BEEFh"},
                   {0xFFFF, "Error code : FFFFh"}}) {
        box_with(1, 10, c.code, [c] {
            EXPECT_EQ(text_at(20, 15, 18), c.line);
            EXPECT_EQ(attr_at(37, 15), 0xCF);
            type("s");
        });
    }
    // With code 0 the row stays blank from column 19 for 40 cells.
    box_with(1, 10, 0, [] {
        EXPECT_EQ(text_at(19, 15, 40), std::string(40, ' '));
        type("s");
    });
}

TEST(MessageBox, CallerTextIsWrittenAsItIsAndRunsPastTheBox) {
    set_up_display(3);
    fill_with_pattern();
    const std::vector<uint16_t> before = all_cells();
    // 50 characters, with what a format would have taken for directives.
    const std::string text = "Can not open input file %s%n%d 100% C:\\QNT\\X.DOC";
    ASSERT_EQ(text.size(), 48u);
    message_text = text.c_str();
    int16_t result = box_with(1, 0, 0, [&] {
        EXPECT_EQ(text_at(20, 14, 48), text);
        // Past the box (its body ends at column 58) in the box attribute.
        EXPECT_EQ(attr_at(67, 14), 0xCF);
        // The index is (row - 1) * 80 + (column - 1): row 14, column 68 gives 13 * 80 + 67.
        EXPECT_EQ(attr_at(68, 14), before[13 * 80 + 67] >> 8);  // column 68 untouched
        type("s");
    });
    EXPECT_EQ(result, 1);
    // The box puts back only the cells under it; the text past it stays.
    EXPECT_EQ(text_at(60, 14, 8), text.substr(40));
    EXPECT_EQ(char_at(59, 14), static_cast<uint8_t>(before[13 * 80 + 58]));
}

// The 's' and the Skip click come before the box and would give 1; the result 2 shows they were
// dropped and the 'r' typed at the wait decided.
TEST(MessageBox, KeysTypedBeforeTheBoxAreDropped) {
    set_up_display(3);
    type("s");
    click(left, 27, 17);
    EXPECT_EQ(box_with(2, 10, 0, [] { type("r"); }), 2);
}
