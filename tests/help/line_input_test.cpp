/*
 * Tests for `help::input_line`, the one-line keyword field the search dialog uses, on a screen set
 * up at start-up with the mouse in use. The fixture draws the prompt so the field begins at column
 * 37 of row 16. Each test queues typing and clicks as steps at the input's waits and checks three
 * things: the returned status (0 for Enter or a left click, 1 for Esc or a right click), the
 * NUL-ended buffer, and the echo and cursor on screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "help/line_input.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "screen/text_output.h"
#include "tests/help/help_fixture.h"

using headless::char_at;
using headless::text_at;
using headless::type;

namespace {

// The prompt "Enter keyword : " is 16 characters from column 21, so echoed input starts at column
// 37.
class LineInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        help_test::set_up_screen();
        help_test::use_mouse();
        screen::set_text_attr(0x78);
        screen::write_text_at(21, 16, "Enter keyword : ");
    }
    // One more byte than the default limit of 19, for the terminating NUL.
    char buffer[20];
    // Runs the input over the steps; its result.
    int16_t input(const std::vector<std::function<void()>>& steps, uint16_t n = 19) {
        // Filling with 'Z' makes a missing terminator or a stale byte show up in the string
        // checks.
        std::memset(buffer, 'Z', sizeof buffer);
        for (const auto& step : steps) headless::on_next_wait(step);
        return help::input_line(buffer, n);
    }
};

}  // namespace

TEST_F(LineInputTest, EnterEndsTheLineAndEscCancelsIt) {
    // Status 0 is Enter, 1 is Esc. An empty Enter still gives status 0 and an empty string. The
    // cursor is hidden again once input ends.
    EXPECT_EQ(input({[] { type("key\r"); }}), 0);
    EXPECT_STREQ(buffer, "key");
    EXPECT_EQ(text_at(37, 16, 4), "key ");  // Enter is not echoed
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
    EXPECT_EQ(input({[] { type("ke\x1b"); }}), 1);
    EXPECT_EQ(input({[] { type("\r"); }}), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(LineInputTest, ClicksAreEnterAndEsc) {
    // Button 0 acts as Enter and button 1 as Esc, wherever the click lands.
    EXPECT_EQ(input({[] { type("ab"); }, [] { headless::click(0, 5, 5); }}), 0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(input({[] { type("ab"); }, [] { headless::click(1, 5, 5); }}), 1);
}

TEST_F(LineInputTest, InputTypedBeforeTheFieldIsDropped) {
    // Keys and a click queued before the call are discarded; only what arrives during input
    // counts.
    type("early\r");
    headless::click(0, 1, 1);
    EXPECT_EQ(input({[] { type("late\r"); }}), 0);
    EXPECT_STREQ(buffer, "late");
}

TEST_F(LineInputTest, TheCursorIsShownWhileTyping) {
    pc::CursorShape shape = pc::CursorShape::none;
    int column = 0;
    input({[] { type("abc"); },
           [&] {
               shape = pc::console_cursor_shape();
               column = pc::console_cursor_column();
               type("\r");
           }});
    EXPECT_EQ(shape, pc::CursorShape::normal);
    // Three characters echoed from column 37 leave the cursor at column 40.
    EXPECT_EQ(column, 40);
}

TEST_F(LineInputTest, BackspaceBlanksTheLastCharacter) {
    std::string field;
    int column = 0;
    EXPECT_EQ(input({[] { type("abc\b"); },
                     [&] {
                         field = text_at(36, 16, 4);
                         column = pc::console_cursor_column();
                         type("d\r");
                     }}),
              0);
    // Backspace blanks column 39 and moves the cursor back there; the following "d" goes to that
    // column and replaces the 'c' in the buffer.
    EXPECT_EQ(field, " ab ");
    EXPECT_EQ(column, 39);
    EXPECT_STREQ(buffer, "abd");
}

TEST_F(LineInputTest, BackspaceWithNothingTypedChangesNothing) {
    const std::string prompt = text_at(21, 16, 17);
    std::string field;
    int column = 0;
    input({[] { type("\b\b\b"); },
           [&] {
               field = text_at(21, 16, 17);
               column = pc::console_cursor_column();
               type("\b\bx\r");
           }});
    // Extra backspaces neither erase the prompt nor move the cursor left of column 37.
    EXPECT_EQ(field, prompt);
    EXPECT_EQ(column, 37);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(text_at(21, 16, 18), "Enter keyword : x ");
}

TEST_F(LineInputTest, TheLastCharacterEndsTheLineByItself) {
    // The 19th character completes the field without Enter; the 20th stays in the keyboard queue.
    EXPECT_EQ(input({[] { type("abcdefghijklmnopqrsT"); }}), 0);
    EXPECT_STREQ(buffer, "abcdefghijklmnopqrs");
    // The character after it is left for whoever reads next.
    ASSERT_FALSE(pc::keyboard_empty());
    EXPECT_EQ(pc::pop_key(), 'T');
    // With a limit of 3, three characters complete the field.
    EXPECT_EQ(input({[] { type("xyz"); }}, 3), 0);
    EXPECT_STREQ(buffer, "xyz");
}

TEST_F(LineInputTest, ControlCharactersAreTyped) {
    // Tab, LF and Ctrl-A are kept as bytes, not treated as editing keys; only Enter ends the
    // field.
    EXPECT_EQ(input({[] { type("a\t\n\x01z\r"); }}), 0);
    EXPECT_STREQ(buffer, "a\t\n\x01z");
    EXPECT_EQ(text_at(37, 16, 5), "a\t\n\x01z");  // echoed as their glyphs
}

TEST_F(LineInputTest, ExtendedKeysAreDropped) {
    EXPECT_EQ(input({[] {
                  headless::press_extended(pc::scan::up);
                  type("a");
                  headless::press_extended(pc::scan::f3);
                  headless::press_extended(pc::scan::alt_s);
                  type("b\r");
              }}),
              0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(text_at(37, 16, 3), "ab ");
}

TEST_F(LineInputTest, AnExtendedKeyIsDroppedWhicheverLookForInputItArrivesAt) {
    // Over a slow link a key may come in at any moment of a pass, between two of
    // its looks at the keyboard and the mouse as well as while the input sleeps.
    for (int polls = 1; polls <= 8; ++polls) {
        SCOPED_TRACE("Up arrives at look " + std::to_string(polls));
        // Each pass clears the two cells and puts the cursor back at the field start, because the
        // screen is not reset between passes.
        screen::write_text_at(37, 16, "  ");
        pc::console_move_cursor(37, 16);
        EXPECT_EQ(input({[polls] { headless::on_poll(polls, [] { headless::press_extended(pc::scan::up); }); },
                         [] { type("a\r"); }}),
                  0);
        EXPECT_STREQ(buffer, "a");
        EXPECT_EQ(text_at(37, 16, 2), "a ");
    }
}
