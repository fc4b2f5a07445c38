#include <gtest/gtest.h>

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "screen/choice_input.h"
#include "screen/launch_mode.h"
#include "screen/mouse.h"
#include "tests/headless/headless_host.h"

using namespace screen;
using headless::click;
using headless::press_extended;
using headless::type;

namespace {

// The message box's zones: Quit, Skip, Retry on row 17.
const uint8_t box_rows[] = {17, 17, 17};
const uint8_t box_left[] = {20, 27, 34};
const uint8_t box_right[] = {23, 30, 38};

class ChoiceInput : public ::testing::Test {
protected:
    void SetUp() override {
        pc::mouse_install(true);
        launch_mode.mouse_in_use = 0xFF;
        hot_zone_table = {box_rows, box_right, box_left};
    }
};

}  // namespace

TEST_F(ChoiceInput, EscAndRightClickGiveZeroWhateverTheKeys) {
    for (const char* keys : {"", "qsr"}) {
        type("\x1b");
        EXPECT_EQ(get_choice(keys, 0, 1), 0) << keys;
        click(1, 5, 5);
        EXPECT_EQ(get_choice(keys, 0, 1), 0) << keys;
    }
    type("\x1b");
    EXPECT_EQ(get_choice("HP", 1, 0), 0);
}

TEST_F(ChoiceInput, EmptyKeysTakeAnyKeyOrLeftClick) {
    type("z");
    EXPECT_EQ(get_choice("", 0, 1), -1);
    press_extended(pc::scan::f3);
    EXPECT_EQ(get_choice("", 0, 1), -1);
    // Only the 0 of the extended key was read; its scan code waits for the next read.
    EXPECT_EQ(pc::pop_key(), pc::scan::f3);
    click(0, 80, 25);
    EXPECT_EQ(get_choice("", 0, 1), -1);
}

TEST_F(ChoiceInput, LetterModeFoldsOnlyCapitals) {
    struct Case {
        const char* typed;
        int16_t choice;
    };
    // Keys that match nothing are dropped and the next one decides.
    for (Case c : {Case{"q", 1}, {"Q", 1}, {"R", 3}, {"s", 2}, {"xS", 2}, {"[q", 1}, {"\x11r", 3}}) {
        type(c.typed);
        EXPECT_EQ(get_choice("qsr", 0, 1), c.choice) << c.typed;
        EXPECT_TRUE(pc::keyboard_empty()) << c.typed;
    }
}

TEST_F(ChoiceInput, ExtendedKeysInLetterModeMatchTheirScanCodeAsACharacter) {
    struct Case {
        uint8_t scan;
        int16_t choice;  // with the menu's keys a..l; 0: no choice
    };
    for (Case c : {Case{pc::scan::up, 8}, {pc::scan::home, 7}, {pc::scan::page_up, 9},
                   {pc::scan::left, 11}, {pc::scan::down, 0}, {pc::scan::right, 0},
                   {pc::scan::end, 0}, {pc::scan::page_down, 0}}) {
        press_extended(c.scan);
        type("\x1b");  // ends the wait when the extended key chose nothing
        int16_t choice = get_choice("abcdefghijkl", 0, 1);
        EXPECT_EQ(choice, c.choice) << std::hex << int(c.scan);
        while (!pc::keyboard_empty()) pc::pop_key();
    }
}

TEST_F(ChoiceInput, ExtendedModeTakesOnlyExtendedKeys) {
    const char* pager_keys = "HPIQGO\x1f=";
    type("HPIQGO");
    press_extended(pc::scan::up);
    EXPECT_EQ(get_choice(pager_keys, 1, 0), 1);
    press_extended(pc::scan::f3);
    EXPECT_EQ(get_choice(pager_keys, 1, 0), 8);
    press_extended(pc::scan::alt_s);
    EXPECT_EQ(get_choice(pager_keys, 1, 0), 7);
}

TEST_F(ChoiceInput, LeftClickChoosesTheFirstZoneThatHoldsIt) {
    click(0, 27, 17);
    EXPECT_EQ(get_choice("qsr", 0, 1), 2);
    click(0, 38, 17);
    EXPECT_EQ(get_choice("qsr", 0, 1), 3);
    // Clicks that hit no zone are dropped and the wait goes on.
    struct Ignored {
        const char* keys;
        int column, row;
    };
    for (Ignored c : {Ignored{"qs", 38, 17}, {"qsr", 24, 17}, {"qsr", 31, 17}, {"qsr", 27, 18}}) {
        click(0, c.column, c.row);
        headless::on_next_wait([] { type("s"); });
        EXPECT_EQ(get_choice(c.keys, 0, 1), 2) << c.column << "," << c.row;
    }

    const uint8_t rows[] = {5, 5};
    const uint8_t left[] = {10, 12};
    const uint8_t right[] = {20, 30};
    hot_zone_table = {rows, right, left};
    click(0, 15, 5);
    EXPECT_EQ(get_choice("ab", 0, 1), 1);
}

TEST_F(ChoiceInput, ReleasePixelsBecomeCells) {
    pc::mouse_record_release(0, 1, 1);
    uint16_t status, column, row, count;
    read_mouse_release(0, status, column, row, count);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(count, 1);
    pc::mouse_record_release(0, 80, 25);
    read_mouse_release(0, status, column, row, count);
    EXPECT_EQ(column, 80);
    EXPECT_EQ(row, 25);
}

TEST_F(ChoiceInput, WithoutTheMouseFlagNoReleaseIsReported) {
    launch_mode.mouse_in_use = 0;
    click(1, 5, 5);
    uint16_t status = 9, column = 9, row = 9, count = 9;
    read_mouse_release(1, status, column, row, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(column, 9);  // the other outputs are left alone
    show_mouse();
    EXPECT_FALSE(pc::mouse_cursor_shown());
    // The driver has the release; only the layer above it keeps quiet.
    EXPECT_EQ(pc::mouse_release_info(1).count, 1);
}

TEST_F(ChoiceInput, ShowTwiceHideOnceLeavesTheCursorHidden) {
    show_mouse();
    show_mouse();
    hide_mouse();
    EXPECT_FALSE(pc::mouse_cursor_shown());
}

TEST_F(ChoiceInput, CursorAndMouseAreShownOnlyWhileWaiting) {
    bool shown_while_waiting = false;
    pc::CursorShape shape_while_waiting = pc::CursorShape::none;
    headless::on_next_wait([&] {
        shown_while_waiting = pc::mouse_cursor_shown();
        shape_while_waiting = pc::console_cursor_shape();
        type("q");
    });
    EXPECT_EQ(get_choice("qs", 0, 1), 1);
    EXPECT_TRUE(shown_while_waiting);
    EXPECT_EQ(shape_while_waiting, pc::CursorShape::normal);
    EXPECT_FALSE(pc::mouse_cursor_shown());
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
}

TEST_F(ChoiceInput, WaitSleepsOnlyWhenAPassFoundNothing) {
    type("xyzq");  // three dropped keys, then the choice: no waiting in between
    EXPECT_EQ(get_choice("qs", 0, 1), 1);
    EXPECT_EQ(headless::waits(), 0);
}

TEST_F(ChoiceInput, KeyOrClickPollNeverWaits) {
    EXPECT_EQ(get_key_or_click(), 0);
    click(1, 1, 1);
    click(0, 1, 1);
    EXPECT_EQ(get_key_or_click(), 13);
    EXPECT_EQ(get_key_or_click(), 27);
    type("a");
    press_extended(pc::scan::up);
    EXPECT_EQ(get_key_or_click(), 'a');
    EXPECT_EQ(get_key_or_click(), 0);
    EXPECT_EQ(get_key_or_click(), 0x48);
    EXPECT_EQ(headless::waits(), 0);
}

TEST_F(ChoiceInput, ClickPollLeavesTheKeysAlone) {
    EXPECT_EQ(get_click(), 0);
    type("a");
    click(1, 1, 1);
    click(0, 1, 1);
    EXPECT_EQ(get_click(), 13);
    EXPECT_EQ(get_click(), 27);
    EXPECT_EQ(get_click(), 0);
    EXPECT_EQ(get_key_or_click(), 'a');
    EXPECT_EQ(headless::waits(), 0);
}

TEST_F(ChoiceInput, TheWheelIsNeitherKeyNorClickForGetChoice) {
    pc::mouse_reset();
    // The menu's and the message box's waits: a notch wakes them, and they wait again.
    struct Case {
        const char* keys;
        const char* typed;
        int16_t choice;
    };
    for (Case c : {Case{"qsr", "s", 2}, {"", "\x1b", 0}}) {
        const int waits_before = headless::waits();
        headless::on_next_wait([] { pc::mouse_record_wheel(1); });
        headless::on_next_wait([=] { type(c.typed); });
        EXPECT_EQ(get_choice(c.keys, 0, 1), c.choice) << c.keys;
        EXPECT_EQ(headless::waits() - waits_before, 2) << c.keys;
        pc::mouse_wheel_count();
    }
    pc::mouse_record_wheel(-1);
    EXPECT_EQ(get_key_or_click(), 0);
}

TEST_F(ChoiceInput, GetChoiceOrWheelEndsOnANotchAfterKeysAndClicks) {
    pc::mouse_reset();
    const char* pager_keys = "HPIQGO\x1f=";
    int16_t notches = 99;
    // Notches turned since the last look count together.
    pc::mouse_record_wheel(1);
    pc::mouse_record_wheel(2);
    EXPECT_EQ(get_choice_or_wheel(pager_keys, 1, 0, notches), wheel_turned);
    EXPECT_EQ(notches, 3);
    // A key and a click come before the wheel; the notch stays for the next wait.
    pc::mouse_record_wheel(-1);
    press_extended(pc::scan::down);
    EXPECT_EQ(get_choice_or_wheel(pager_keys, 1, 0, notches), 2);
    EXPECT_EQ(notches, 0);
    click(0, 27, 17);
    EXPECT_EQ(get_choice_or_wheel("qsr", 0, 1, notches), 2);
    EXPECT_EQ(get_choice_or_wheel(pager_keys, 1, 0, notches), wheel_turned);
    EXPECT_EQ(notches, -1);
    // Read once, a notch is gone: the next wait sleeps until the user acts.
    const int waits_before = headless::waits();
    headless::on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(get_choice_or_wheel(pager_keys, 1, 0, notches), 0);
    EXPECT_EQ(headless::waits() - waits_before, 1);
    // Without the mouse in use there is no wheel.
    launch_mode.mouse_in_use = 0;
    pc::mouse_record_wheel(1);
    headless::on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(get_choice_or_wheel(pager_keys, 1, 0, notches), 0);
}

TEST_F(ChoiceInput, FlushDropsKeysAndReleases) {
    type("abc");
    click(0, 3, 3);
    click(1, 3, 3);
    flush_input();
    EXPECT_TRUE(pc::keyboard_empty());
    EXPECT_EQ(mouse_release_count(0), 0);
    EXPECT_EQ(mouse_release_count(1), 0);
}
