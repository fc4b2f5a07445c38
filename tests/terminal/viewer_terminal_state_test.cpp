// The real viewer on a terminal that others change under it: its settings
// changed from outside while it runs, and a size the kernel does not know.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/terminal/pty_run.h"

namespace {

using emulator::row_text;

const std::string viewer = QNT_VIEWER;
const std::string menu_first_entry = "(A)  Keyword search";

void set_read_settings(const pty_run::Run& run, cc_t vmin, cc_t vtime) {
    termios settings = pty_run::settings_now(run);
    settings.c_cc[VMIN] = vmin;
    settings.c_cc[VTIME] = vtime;
    tcsetattr(run.slave, TCSANOW, &settings);
}

// "stty -F <tty> min 1" from another terminal while the viewer waits: keys
// still arrive at once, the viewer takes its own settings back, and an end
// signal still ends it.
TEST(ViewerTerminalState, ReadSettingsChangedFromOutside) {
    struct Case {
        const char* name;
        cc_t vmin, vtime;
    };
    for (const Case& c : {Case{"min 1", 1, 0}, Case{"min 1 time 5", 1, 5}}) {
        pty_run::Run run{};
        pty_run::start(run, {viewer, "CTRL"});
        ASSERT_TRUE(pty_run::wait_for_text(run, 4, menu_first_entry)) << c.name;
        set_read_settings(run, c.vmin, c.vtime);
        pty_run::type(run, "c");
        EXPECT_TRUE(pty_run::wait_for_text(run, 24, "ALT-S F3")) << c.name;
        const termios now = pty_run::settings_now(run);
        EXPECT_EQ(now.c_cc[VMIN], 0) << c.name << ": the viewer's settings not taken back";
        EXPECT_EQ(now.c_cc[VTIME], 0) << c.name;
        set_read_settings(run, c.vmin, c.vtime);
        kill(run.program, SIGTERM);
        EXPECT_EQ(pty_run::wait_for_end(run), 0) << c.name;
        pty_run::expect_terminal_restored(run);
        pty_run::finish(run);
        if (testing::Test::HasFailure()) FAIL() << c.name;
    }
}

// Whether the terminal scrolls all its rows: a line feed on its last row moves
// what is there up by one, unless a scrolling region left behind holds the
// scrolling to rows above it.
bool scrolls_whole_screen(pty_run::Run& run) {
    const int last = run.screen.rows;
    emulator::feed(run.screen, "\x1b[" + std::to_string(last) + ";1Hlast row\n");
    return row_text(run.screen, last - 2).rfind("last row", 0) == 0;
}

// A 40-row terminal whose size the kernel does not know ("stty rows 0 cols 0",
// as on a serial line): the viewer draws for the size that LINES and COLUMNS
// or the description give, and leaves no scrolling region behind however it
// ends.
TEST(ViewerTerminalState, ASizeTheKernelDoesNotKnow) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        int menu_row, status_row;  // where the menu's first entry and the pager's status bar show
        int signal;                // what ends it: 0 the last entry of the menu
    };
    const std::vector<std::string> from_environment{"LINES=40", "COLUMNS=80"};
    const Case cases[] = {
        // xterm-256color says 24 rows: PC rows 2 to 25, repainted rather than scrolled.
        {"the description's size", {}, 3, 23, 0},
        {"the description's size, SIGQUIT", {}, 3, 23, SIGQUIT},
        {"LINES and COLUMNS", from_environment, 4, 24, 0},
        {"LINES and COLUMNS, SIGQUIT", from_environment, 4, 24, SIGQUIT},
    };
    for (const Case& c : cases) {
        pty_run::Run run{};
        pty_run::start(run, {"/bin/sh", "-c", "stty rows 0 cols 0 && exec \"$0\" CTRL", viewer}, c.environment, 40,
                       80);
        ASSERT_TRUE(pty_run::wait_for_text(run, c.menu_row, menu_first_entry)) << c.name;
        // A topic, paged line by line (the scrolling), and back to the menu.
        pty_run::type(run, "c");
        EXPECT_TRUE(pty_run::wait_for_text(run, c.status_row, "ALT-S F3")) << c.name;
        pty_run::type(run, "\x1b[B\x1b[B\x1b[B\x1b[A");
        pty_run::type(run, "\x1b");
        EXPECT_TRUE(pty_run::wait_for_text(run, c.menu_row, menu_first_entry)) << c.name;
        if (c.signal != 0) {
            kill(run.program, c.signal);
        } else {
            pty_run::type(run, "l");
        }
        EXPECT_EQ(pty_run::wait_for_end(run), c.signal != 0 ? 128 + c.signal : 0) << c.name;
        pty_run::expect_terminal_restored(run);
        EXPECT_TRUE(scrolls_whole_screen(run)) << c.name << ": a scrolling region left behind";
        pty_run::finish(run);
        if (testing::Test::HasFailure()) FAIL() << c.name;
    }
}

}  // namespace
