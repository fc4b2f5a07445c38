// The real viewer in a window of 80 x 24, the size most terminal emulators
// open with: the PC's rows 2..25 on the terminal's 24 rows, clicks on the
// cells shown, and resizes between 24 and 25 rows.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/pty_run.h"

namespace {

using emulator::Colours;
using emulator::row_text;
using pty_run::Run;

// The terminal's rows from the PC's row `first_pc_row` (from 0) on, in the
// golden form: glyph lines, then attribute lines in hex.
std::string rows_shown(const emulator::Emulator& e, int rows) {
    std::string glyphs, attributes;
    char hex[3];
    for (int row = 0; row < rows; ++row) {
        glyphs += row_text(e, row) + "\n";
        for (int column = 0; column < 80; ++column) {
            std::snprintf(hex, sizeof hex, "%02X", emulator::pc_attribute(emulator::cell(e, row, column), Colours::sixteen));
            attributes += hex;
        }
        attributes += "\n";
    }
    return glyphs + attributes;
}

// The golden picture's rows from `first_pc_row` on, in the same form.
std::string golden_rows(const std::string& golden, int first_pc_row) {
    std::string lines[50];
    size_t at = 0;
    for (std::string& line : lines) {
        const size_t end = golden.find('\n', at);
        line = golden.substr(at, end - at + 1);
        at = end + 1;
    }
    std::string glyphs, attributes;
    for (int row = first_pc_row; row < 25; ++row) {
        glyphs += lines[row];
        attributes += lines[25 + row];
    }
    return glyphs + attributes;
}

struct Viewer {
    Run run{};
    Viewer(const std::vector<std::string>& arguments, int rows) {
        std::vector<std::string> argv{QNT_VIEWER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pty_run::start(run, argv, {}, rows, 80);
    }
    ~Viewer() { pty_run::finish(run); }

    bool shows_rows_of(const std::string& golden_name, int first_pc_row) {
        const std::string expected = golden_rows(emulator::golden(golden_name), first_pc_row);
        const int rows = 25 - first_pc_row;
        const bool same = pty_run::wait_until(run, [&] { return rows_shown(run.screen, rows) == expected; });
        if (!same) ADD_FAILURE() << "not " << golden_name << " from PC row " << first_pc_row + 1 << ":\n"
                                 << rows_shown(run.screen, rows);
        return same;
    }
};

TEST(FrameWindow, TwentyFourRowsShowAllButTheTitleBarAndClicksHitTheirCells) {
    Viewer v({}, 24);
    ASSERT_TRUE(v.shows_rows_of("title_screen_colour", 1));
    pty_run::type(v.run, " ");
    ASSERT_TRUE(v.shows_rows_of("menu_colour", 1));
    EXPECT_EQ(emulator::cursor(v.run.screen).row, 18) << "the cursor on the prompt, a row up";
    EXPECT_EQ(emulator::cursor(v.run.screen).col, 45);

    // The pager: its status bar on the terminal's last row.
    pty_run::type(v.run, "b");
    ASSERT_TRUE(pty_run::wait_for_text(v.run, 23, "PgUp PgDn    Home End    ALT-S F3"));
    const std::string last_text_row = row_text(v.run.screen, 22);
    ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return v.run.screen.mouse != VTERM_PROP_MOUSE_NONE; }));
    // A click on PgDn (columns 17..20 of the PC's row 25, the terminal's 24):
    // pages overlap by a line, so the last line of text comes to the top.
    pty_run::type(v.run, "\x1b[<0;18;24M\x1b[<0;18;24m");
    EXPECT_TRUE(pty_run::wait_until(v.run, [&] { return row_text(v.run.screen, 0) == last_text_row; }))
        << row_text(v.run.screen, 0);
    // Down moves the text a line up; the status bar stays.
    const std::string second_row = row_text(v.run.screen, 1);
    pty_run::type(v.run, "\x1b[B");
    EXPECT_TRUE(pty_run::wait_until(v.run, [&] { return row_text(v.run.screen, 0) == second_row; }));
    EXPECT_NE(row_text(v.run.screen, 23).find("PgUp PgDn"), std::string::npos);

    // Back to the menu with the right button, then Quit (its label on the
    // PC's row 16) with the left.
    pty_run::type(v.run, "\x1b[<2;40;10M\x1b[<2;40;10m");
    ASSERT_TRUE(v.shows_rows_of("menu_colour", 1));
    pty_run::type(v.run, "\x1b[<0;26;15M\x1b[<0;26;15m");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    pty_run::expect_terminal_restored(v.run);
}

TEST(FrameWindow, ResizesBetweenTwentyFiveAndTwentyFourRowsRedrawTheScreen) {
    Viewer v({}, 25);
    ASSERT_TRUE(v.shows_rows_of("title_screen_colour", 0));
    pty_run::type(v.run, " ");
    ASSERT_TRUE(v.shows_rows_of("menu_colour", 0));
    pty_run::resize(v.run, 24, 80);
    EXPECT_TRUE(v.shows_rows_of("menu_colour", 1));
    pty_run::resize(v.run, 25, 80);
    EXPECT_TRUE(v.shows_rows_of("menu_colour", 0));
    pty_run::resize(v.run, 23, 80);
    EXPECT_TRUE(pty_run::wait_for_text(v.run, 22, "The help needs 80 x 24 (this terminal is 80 x 23)"));
    pty_run::resize(v.run, 24, 80);
    EXPECT_TRUE(v.shows_rows_of("menu_colour", 1));
    pty_run::type(v.run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
}

}  // namespace
