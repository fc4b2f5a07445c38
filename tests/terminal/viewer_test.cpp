// The real viewer (build/qnthelp) in a pseudo-terminal of 80 x 25, its screen
// read back through libvterm and compared with the golden pictures of video
// memory; keys and clicks sent as terminals send them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/terminal/pty_run.h"

namespace {

using emulator::Colours;
using emulator::row_text;
using pty_run::Run;

const std::string menu_first_entry = "(A)  Keyword search";

// Blank means that every row holds nothing but spaces; a row of zero length also counts, since
// find_first_not_of then finds nothing.
bool blank_screen(const emulator::Emulator& e) {
    for (int row = 0; row < e.rows; ++row)
        if (row_text(e, row).find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

// Owns one run of the viewer in a pseudo-terminal: the constructor starts the program with the
// given arguments after it and extra environment entries, and the destructor hands the run to
// pty_run::finish even when an ASSERT returns from the test early.
struct Viewer {
    Run run{};
    // The default 25 x 80 is the size the golden pictures were taken at; a test passes another
    // size only to see what the viewer does with it.
    explicit Viewer(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {},
                    int rows = 25, int columns = 80) {
        std::vector<std::string> argv{QNT_VIEWER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pty_run::start(run, argv, environment, rows, columns);
    }
    ~Viewer() { pty_run::finish(run); }

    // Polls until the snapshot in the chosen colours equals the golden picture; if it never does,
    // the failure carries the screen as it last stood, so a mismatch shows what was drawn instead.
    bool shows(const std::string& golden_name, Colours colours = Colours::sixteen) {
        const std::string golden = emulator::golden(golden_name);
        bool same = pty_run::wait_until(run, [&] { return emulator::snapshot(run.screen, colours) == golden; });
        if (!same) ADD_FAILURE() << "screen is not " << golden_name << ":\n" << emulator::snapshot(run.screen, colours);
        return same;
    }
    bool shows_menu() { return pty_run::wait_for_text(run, 4, menu_first_entry); }
    // A direct launch shows the title screen and waits for a key: types one, and
    // gives whether the menu then shows.
    bool pass_title_screen() {
        // Both conditions are needed: the alternate screen alone does not mean the title has been
        // drawn yet, and the key is typed only once something shows on it.
        if (!pty_run::wait_until(run, [&] { return run.screen.altscreen && !blank_screen(run.screen); })) return false;
        pty_run::type(run, " ");
        return shows_menu();
    }
    void expect_terminal_restored() { pty_run::expect_terminal_restored(run); }
};

// Any key passes the title screen ("x" here), and Esc at the menu ends the viewer with status 0.
TEST(Viewer, DirectLaunchInColourThenTheShellsScreenComesBack) {
    Viewer v;
    ASSERT_TRUE(v.shows("title_screen_colour"));
    EXPECT_TRUE(v.run.screen.altscreen);
    pty_run::type(v.run, "x");
    ASSERT_TRUE(v.shows("menu_colour"));
    EXPECT_TRUE(v.run.screen.cursor_visible);
    EXPECT_EQ(emulator::cursor(v.run.screen).row, 19);
    EXPECT_EQ(emulator::cursor(v.run.screen).col, 45);
    pty_run::type(v.run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    v.expect_terminal_restored();
    // The emulator's main screen started blank, so text on it now could only have come from the
    // viewer writing outside its alternate screen.
    EXPECT_TRUE(blank_screen(v.run.screen)) << "the main screen was written on";
}

// A controlled launch stays on the main screen and ends on "L", the upper-case form of the Quit
// entry's letter.
TEST(Viewer, ControlledLaunchInMonochromeLeavesItsLastFrame) {
    Viewer v({"CTRL"}, {"NO_COLOR=1"});
    ASSERT_TRUE(v.shows("menu_mono_controlled", Colours::monochrome));
    EXPECT_FALSE(v.run.screen.altscreen);
    pty_run::type(v.run, "L");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    v.expect_terminal_restored();
    EXPECT_EQ(emulator::snapshot(v.run.screen, Colours::monochrome), emulator::golden("menu_mono_controlled"))
        << "the last frame is not left for the caller";
}

struct KeyCase {
    const char* name;
    std::string bytes;
    // For example 'h' for Up: Up's scan code 48h is the code of the letter H.
    char same_as;  // the letter whose entry the key's scan code chooses in the menu
};

// In the menu an extended key is two codes, and its scan code is matched like
// a letter: Up (48h) is H, Home (47h) G, PgUp (49h) I, Left (4Bh) K.
const KeyCase menu_key_cases[] = {
    {"Up xterm", "\x1b[A", 'h'},          {"Up application mode", "\x1bOA", 'h'},
    {"Home xterm", "\x1bOH", 'g'},        {"Home VT220 and tmux", "\x1b[1~", 'g'},
    {"Home rxvt", "\x1b[7~", 'g'},        {"Home CSI H", "\x1b[H", 'g'},
    {"PgUp", "\x1b[5~", 'i'},             {"Left xterm", "\x1b[D", 'k'},
    {"Left application mode", "\x1bOD", 'k'},
};

TEST(Viewer, KeysInTheirCommonEncodingsReachTheirChoice) {
    Viewer v({"CTRL"});
    ASSERT_TRUE(v.shows_menu());
    // What each letter opens, for comparison.
    std::string opened[26];
    for (char letter : {'g', 'h', 'i', 'k'}) {
        pty_run::type(v.run, std::string(1, letter));
        // The topic has replaced the menu once the first entry is gone from row 4; only then is
        // the status bar's text a sign that the page is complete.
        ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return row_text(v.run.screen, 4).find(menu_first_entry) == std::string::npos; }));
        // The status bar's last key is the last cell of the page to arrive.
        ASSERT_TRUE(pty_run::wait_for_text(v.run, 24, "ALT-S F3"));
        for (int row = 0; row < 25; ++row) opened[letter - 'a'] += row_text(v.run.screen, row) + "\n";
        pty_run::type(v.run, "\x1b");
        ASSERT_TRUE(v.shows_menu());
    }
    // Each encoding must open exactly the page its letter opened; screen lives outside the lambda
    // so that the failure message shows the last poll.
    for (const KeyCase& c : menu_key_cases) {
        pty_run::type(v.run, c.bytes);
        const std::string& expected = opened[c.same_as - 'a'];
        std::string screen;
        EXPECT_TRUE(pty_run::wait_until(v.run, [&] {
            screen.clear();
            for (int row = 0; row < 25; ++row) screen += row_text(v.run.screen, row) + "\n";
            return screen == expected;
        })) << c.name << " opened:\n" << screen << "instead of:\n" << expected;
        pty_run::type(v.run, "\x1b");
        ASSERT_TRUE(v.shows_menu()) << c.name;
    }
    // "l" is the Quit entry's letter, chosen here from the menu.
    pty_run::type(v.run, "l");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
}

TEST(Viewer, MouseReleasesChooseAndEnd) {
    struct Case {
        const char* term;
        std::string click;
    };
    // The SGR click is a press ('M') and a release ('m') at column 28, row 16. In the X10 form
    // each byte after ESC [ M is a value plus 32: '"' is 2, the right button, and '#' is 3, a
    // release; '0' is 48, which gives column 16 and row 16.
    const Case cases[] = {
        // Left button on the label of entry L ("Quit", columns 25..28 of row 16), SGR form.
        {"xterm-256color", "\x1b[<0;28;16M\x1b[<0;28;16m"},
        // Right button anywhere, X10 form.
        {"tmux-256color", "\x1b[M\"00\x1b[M#00"},
    };
    for (const Case& c : cases) {
        Viewer v({}, {std::string("TERM=") + c.term});
        ASSERT_TRUE(v.pass_title_screen()) << c.term;
        // Clicking before the viewer turns mouse reporting on would send bytes it does not yet
        // read as a click.
        ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return v.run.screen.mouse != VTERM_PROP_MOUSE_NONE; }))
            << c.term << ": no mouse reporting";
        pty_run::type(v.run, c.click);
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0) << c.term;
        v.expect_terminal_restored();
    }
}

// The text rows 2..24 of the screen.
std::vector<std::string> text_rows(const emulator::Emulator& e) {
    std::vector<std::string> rows;
    // Zero-based rows 1 to 23: 23 rows that leave out the top row and the status bar on row 24.
    for (int row = 1; row <= 23; ++row) rows.push_back(row_text(e, row));
    return rows;
}

TEST(Viewer, TheWheelScrollsThePagerAndNothingElse) {
    // "MOUSE" with "CTRL" gives a controlled launch mouse reporting, which the test waits for
    // before sending any wheel report.
    Viewer v({"CTRL", "MOUSE"});
    ASSERT_TRUE(v.shows_menu());
    ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return v.run.screen.mouse != VTERM_PROP_MOUSE_NONE; }));
    auto open_topic_b = [&] {
        pty_run::type(v.run, "b");
        EXPECT_TRUE(pty_run::wait_until(
            v.run, [&] { return row_text(v.run.screen, 4).find(menu_first_entry) == std::string::npos; }));
        EXPECT_TRUE(pty_run::wait_for_text(v.run, 24, "ALT-S F3"));
        return text_rows(v.run.screen);
    };
    const std::vector<std::string> page = open_topic_b();
    pty_run::type(v.run, "\x1b");
    ASSERT_TRUE(v.shows_menu());

    // At the menu the wheel does nothing, and its notches do not wait for the pager.
    const std::string wheel_down_sgr = "\x1b[<65;40;10M";
    // X10 button '`' is 96, which is 32 + 64, the wheel turned up; the position bytes are 32 + 40
    // and 32 + 10, the same cell as the SGR report.
    const std::string wheel_up_x10 = std::string("\x1b[M`") + char(32 + 40) + char(32 + 10);
    const std::string menu = emulator::snapshot(v.run.screen, Colours::sixteen);
    // Three notches down and one up: had they been held for the pager, topic b would open two
    // notches (six lines) down instead of at its top.
    pty_run::type(v.run, wheel_down_sgr + wheel_down_sgr + wheel_up_x10 + wheel_down_sgr);
    EXPECT_EQ(open_topic_b(), page) << "the notches turned at the menu moved the page";

    // In the pager a notch is three lines, in either form of report.
    std::vector<std::string> down(page.begin() + 3, page.end());
    pty_run::type(v.run, wheel_down_sgr);
    std::vector<std::string> shown;
    EXPECT_TRUE(pty_run::wait_until(v.run, [&] {
        shown = text_rows(v.run.screen);
        return std::equal(down.begin(), down.end(), shown.begin());
    })) << "not three lines down:\n" << shown[0] << "\n...";
    pty_run::type(v.run, wheel_up_x10);
    EXPECT_TRUE(pty_run::wait_until(v.run, [&] { return text_rows(v.run.screen) == page; }))
        << "not three lines back up";

    pty_run::type(v.run, "\x1b");
    ASSERT_TRUE(v.shows_menu());
    // Back at the menu after paging, the screen must be the very one taken before the wheel was
    // turned there.
    EXPECT_EQ(emulator::snapshot(v.run.screen, Colours::sixteen), menu);
    pty_run::type(v.run, "l");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    v.expect_terminal_restored();
}

TEST(Viewer, CtrlCEndsWithExitCodeZeroAndTheTerminalRestored) {
    // At the title screen and at the menu alike, Ctrl-C (byte 03h) must end the viewer with status
    // 0 rather than by the signal.
    for (bool at_menu : {false, true}) {
        Viewer v;
        ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return v.run.screen.altscreen; }));
        if (at_menu) {
            ASSERT_TRUE(v.pass_title_screen());
        }
        pty_run::type(v.run, "\x03");
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0) << (at_menu ? "at the menu" : "at the title");
        v.expect_terminal_restored();
    }
}

TEST(Viewer, TerminateAndHangUpEndTheSameWay) {
    for (int signal : {SIGTERM, SIGHUP}) {
        Viewer v({"CTRL"});
        ASSERT_TRUE(v.shows_menu());
        kill(v.run.pid, signal);
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0) << signal;
        v.expect_terminal_restored();
        EXPECT_NE(row_text(v.run.screen, 4).find(menu_first_entry), std::string::npos)
            << "a controlled launch leaves its frame";
    }
}

TEST(Viewer, AConfigurationErrorLeavesTheTerminalUntouched) {
    char directory[] = "/tmp/qnt-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string config = std::string(directory) + "/BAD.CFG";
    std::ofstream(config) << "not in a section\r\n";
    Viewer v({"@" + config});
    // The error still ends with status 0, and no ESC byte in the output means no control sequence
    // was sent to the terminal.
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    EXPECT_NE(v.run.output.find("error on line 1"), std::string::npos) << v.run.output;
    EXPECT_EQ(v.run.output.find('\x1b'), std::string::npos) << "the terminal was drawn on";
    EXPECT_TRUE(pty_run::same_settings(v.run.before, pty_run::settings_now(v.run)));
    std::remove(config.c_str());
    rmdir(directory);
}

TEST(Viewer, StandardInputOrOutputNotATerminal) {
    std::string error_output;
    EXPECT_EQ(pty_run::run_without_terminal({QNT_VIEWER}, error_output), 1);
    EXPECT_NE(error_output.find("terminal"), std::string::npos);
    // One line only: the first newline is the last character of the error output.
    EXPECT_EQ(error_output.find('\n'), error_output.size() - 1) << "one line: " << error_output;
}

TEST(Viewer, OtherTerminalsShowTheSameMenu) {
    const std::string golden = emulator::golden("menu_colour");
    struct Case {
        const char* term;
        bool sixteen_colours;  // every attribute in its own colours (else the glyphs only)
    };
    const Case cases[] = {{"tmux-256color", true}, {"screen-256color", true}, {"linux", false},
                          {"xterm", true},         {"xterm-color", true},     {"no-such-terminal", false},
                          {"", false}};
    for (const auto& [term, sixteen_colours] : cases) {
        // An empty name passes the bare entry "TERM" with no value in the environment.
        Viewer v({}, {term[0] ? std::string("TERM=") + term : "TERM"});
        std::string rows;
        EXPECT_TRUE(pty_run::wait_until(v.run, [&] {
            if (row_text(v.run.screen, 4).find(menu_first_entry) == std::string::npos) {
                // A space is typed on each poll until the menu shows, since the title screen waits
                // for a key.
                pty_run::type(v.run, " ");  // past the title screen
                return false;
            }
            if (sixteen_colours) {
                rows = emulator::snapshot(v.run.screen, Colours::sixteen);
                return rows == golden;
            }
            rows.clear();
            for (int row = 0; row < 25; ++row) rows += row_text(v.run.screen, row) + "\n";
            // Without sixteen colours only the text is compared: the 25 text rows must match the
            // start of the golden picture, which holds only if the golden begins with those rows
            // in the same form.
            return golden.compare(0, rows.size(), rows) == 0;
        })) << "TERM=" << term << ":\n" << rows;
        pty_run::type(v.run, "\x1b");
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0) << term;
        v.expect_terminal_restored();
    }
}

TEST(Viewer, ASmallerTerminalShowsWhatFitsUntilItIsResized) {
    // 20 rows by 60 columns, smaller than the 80 x 24 that the notice on row 19, the last row,
    // asks for.
    Viewer v({}, {}, 20, 60);
    ASSERT_TRUE(pty_run::wait_for_text(v.run, 19, "The help needs 80 x 24"));
    pty_run::type(v.run, " ");
    ASSERT_TRUE(v.shows_menu());
    // The title row still shows at the top of the smaller screen, and the resize to 80 x 25 must
    // redraw the whole menu exactly as the golden picture has it.
    EXPECT_NE(row_text(v.run.screen, 0).find("Quentara"), std::string::npos);
    pty_run::resize(v.run, 25, 80);
    EXPECT_TRUE(v.shows("menu_colour"));
    pty_run::type(v.run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
}

}  // namespace
