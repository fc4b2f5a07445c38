// The front end in a real pseudo-terminal, run by a small program of its own
// (terminal_driver) that shows what the viewer's screens do not: exact key
// codes, every glyph and attribute, the bell, a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "pc/character_set.h"
#include "tests/terminal/pty_run.h"

namespace {

using emulator::row_text;
using pty_run::Run;

struct Driver {
    Run run{};
    explicit Driver(const std::string& mode, const std::vector<std::string>& environment = {}, int rows = 25,
                    int columns = 80, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments{QNT_DRIVER, mode};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        pty_run::start(run, arguments, environment, rows, columns);
    }
    ~Driver() { pty_run::finish(run); }
    bool ready() { return pty_run::wait_for_text(run, run.screen.rows - 1, "ready"); }
    // Row 24 ("now:") shows the codes read since the last ".".
    bool shows_codes(const std::string& codes, int timeout_ms = pty_run::deadline_ms) {
        return pty_run::wait_until(
            run, [&] { return row_text(run.screen, 23).substr(0, 5 + codes.size() + 1) == "now: " + codes + " "; },
            timeout_ms);
    }
    // Ends the driver by Ctrl-Q and checks the terminal came back as found.
    void quit_and_check_terminal() {
        pty_run::type(run, "\x11");
        EXPECT_EQ(pty_run::wait_for_end(run), 0);
        expect_terminal_restored();
    }
    void expect_terminal_restored() { pty_run::expect_terminal_restored(run); }
};

struct KeyCase {
    const char* name;
    std::string bytes;
    const char* codes;
};

// What xterm, VT220, rxvt, the Linux console and tmux/screen send.
const KeyCase key_cases[] = {
    {"Up xterm", "\x1b[A", "00 48"},
    {"Up application mode", "\x1bOA", "00 48"},
    {"Down", "\x1b[B", "00 50"},
    {"PgUp", "\x1b[5~", "00 49"},
    {"PgDn", "\x1b[6~", "00 51"},
    {"Home xterm", "\x1bOH", "00 47"},
    {"Home VT220 and tmux", "\x1b[1~", "00 47"},
    {"Home rxvt", "\x1b[7~", "00 47"},
    {"End xterm", "\x1b[F", "00 4F"},
    {"End VT220 and tmux", "\x1b[4~", "00 4F"},
    {"End rxvt", "\x1b[8~", "00 4F"},
    {"F1 xterm", "\x1bOP", "00 3B"},
    {"F3 xterm", "\x1bOR", "00 3D"},
    {"F3 Linux console", "\x1b[[C", "00 3D"},
    {"F3 VT220", "\x1b[13~", "00 3D"},
    {"F10", "\x1b[21~", "00 44"},
    {"Alt-S", "\x1bs", "00 1F"},
    {"Alt-S 8-bit", "\xf3", "00 1F"},
    {"Enter", "\r", "0D"},
    {"Tab", "\t", "09"},
    {"Backspace DEL", "\x7f", "08"},
    {"Backspace BS", "\b", "08"},
    {"Esc after the wait", "\x1b", "1B"},
    {"UTF-8 e acute", "\xc3\xa9", "82"},
    {"UTF-8 line drawing", "\xe2\x95\x90", "CD"},
    {"letters", "Qz", "51 7A"},
};

TEST(Driver, KeysInTheirCommonEncodingsArriveAsPcCodes) {
    Driver d("keys");
    ASSERT_TRUE(d.ready());
    for (const KeyCase& c : key_cases) {
        pty_run::type(d.run, c.bytes);
        EXPECT_TRUE(d.shows_codes(c.codes)) << c.name << ": " << row_text(d.run.screen, 23);
        pty_run::type(d.run, ".");
        EXPECT_TRUE(pty_run::wait_until(d.run, [&] { return row_text(d.run.screen, 22).rfind("got: " + std::string(c.codes) + " ", 0) == 0; }))
            << c.name << ": " << row_text(d.run.screen, 22);
        ASSERT_TRUE(d.shows_codes("")) << c.name;
    }
    d.quit_and_check_terminal();
}

TEST(Driver, EveryGlyphAndAttributeOnTheTerminal) {
    for (const char* term : {"xterm-256color", "tmux-256color", "rxvt-unicode-256color"}) {
        Driver d("glyphs", {std::string("TERM=") + term});
        ASSERT_TRUE(d.ready()) << term;
        for (int code = 0; code < 256; ++code) {
            VTermScreenCell c = emulator::cell(d.run.screen, code / 80, code % 80);
            EXPECT_EQ(c.chars[0] == 0 ? U' ' : c.chars[0], pc::glyph_of(static_cast<uint8_t>(code)))
                << term << " code " << code;
            VTermScreenCell a = emulator::cell(d.run.screen, (400 + code) / 80, (400 + code) % 80);
            EXPECT_EQ(emulator::pc_attribute(a, emulator::Colours::sixteen), code) << term << " attribute " << code;
        }
        d.quit_and_check_terminal();
    }
}

TEST(Driver, MouseReleasesInSgrAndX10Form) {
    Driver d("mouse");
    ASSERT_TRUE(d.ready());
    ASSERT_TRUE(pty_run::wait_until(d.run, [&] { return d.run.screen.mouse != VTERM_PROP_MOUSE_NONE; }))
        << "mouse reporting never asked for";
    pty_run::type(d.run, "\x1b[<0;12;5M\x1b[<0;12;5m");
    EXPECT_TRUE(pty_run::wait_for_text(d.run, 21, "left 12,5 x1"));
    pty_run::type(d.run, "\x1b[M\"ii\x1b[M#ii");  // right button at column 73, row 73 - 32 = 41: off the screen
    pty_run::type(d.run, "\x1b[M\"!9\x1b[M#!9");  // right button at column 1, row 25
    EXPECT_TRUE(pty_run::wait_for_text(d.run, 21, "right 1,25 x1"));
    d.quit_and_check_terminal();
}

// In a GNU screen window (STY set, whatever TERM says) the front end asks for
// X10 reports only, takes them, and turns off just what it turned on.
TEST(Driver, UnderAScreenDescriptionClicksInX10FormOnly) {
    Driver d("mouse", {"TERM=screen"});
    ASSERT_TRUE(d.ready());
    ASSERT_TRUE(pty_run::wait_until(d.run, [&] { return d.run.screen.mouse != VTERM_PROP_MOUSE_NONE; }))
        << "mouse reporting never asked for";
    EXPECT_NE(d.run.output.find("\x1b[?1000h"), std::string::npos);
    EXPECT_EQ(d.run.output.find("\x1b[?1006"), std::string::npos) << "SGR reports asked for or turned off";
    pty_run::type(d.run, "\x1b[M !9\x1b[M#!9");  // left button at column 1, row 25
    EXPECT_TRUE(pty_run::wait_for_text(d.run, 21, "left 1,25 x1"));
    d.quit_and_check_terminal();
    EXPECT_NE(d.run.output.find("\x1b[?1000l"), std::string::npos);
    EXPECT_EQ(d.run.output.find("\x1b[?1006"), std::string::npos) << "SGR reports asked for or turned off";
}

TEST(Driver, NoMouseReportingOnATerminalThatCannotReportNorInsideGnuScreen) {
    for (const char* setting : {"TERM=vt100", "STY=4242.pts-3.host"}) {
        Driver d("mouse", {setting});
        ASSERT_TRUE(d.ready()) << setting;
        pty_run::type(d.run, "a");
        ASSERT_TRUE(d.shows_codes("61")) << setting;
        EXPECT_EQ(d.run.output.find("\x1b[?1000h"), std::string::npos) << setting;
        d.quit_and_check_terminal();
    }
}

TEST(Driver, TheBellRingsWithoutDisturbingTheScreen) {
    Driver d("bell");
    ASSERT_TRUE(d.ready());
    pty_run::type(d.run, "b");
    ASSERT_TRUE(d.shows_codes("62"));
    EXPECT_EQ(d.run.screen.bells, 1);
    EXPECT_NE(row_text(d.run.screen, 24).find("ready bell"), std::string::npos);
    d.quit_and_check_terminal();
}

TEST(Driver, AnEndBeforeTheScreenLeavesTheTerminalUntouched) {
    Driver d("print");
    EXPECT_EQ(pty_run::wait_for_end(d.run), 0);
    EXPECT_EQ(d.run.output, "driver: stopped before the screen\r\n");
    EXPECT_TRUE(pty_run::same_settings(d.run.before, pty_run::settings_now(d.run)));
}

TEST(Driver, EndingSignalsGoThroughTheBreakHook) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        Driver d("keys");
        ASSERT_TRUE(d.ready());
        if (signal == SIGINT) {
            pty_run::type(d.run, "\x03");  // Ctrl-C, as the terminal sends it
        } else {
            kill(d.run.pid, signal);
        }
        EXPECT_EQ(pty_run::wait_for_end(d.run), 0) << "signal " << signal;
        d.expect_terminal_restored();
    }
}

TEST(Driver, TheTerminalClosingEndsTheProgram) {
    // A sanitizer build whose terminal closed under it can spin for ever in
    // the leak checker's pass at the exit: no leak check for this process.
    Driver d("keys", {pty_run::sanitizer_options("detect_leaks=0")});
    ASSERT_TRUE(d.ready());
    close(d.run.master);  // the terminal window closes
    d.run.master = -1;
    EXPECT_EQ(pty_run::wait_for_end(d.run), 0);
}

TEST(Driver, ACrashStillLeavesTheTerminalUsable) {
    Driver d("crash");
    ASSERT_TRUE(d.ready());
    pty_run::type(d.run, "!");
    EXPECT_EQ(pty_run::wait_for_end(d.run), 128 + SIGABRT);
    d.expect_terminal_restored();
}

TEST(Driver, ContinuedAfterAStopItRedraws) {
    Driver d("glyphs");
    ASSERT_TRUE(d.ready());
    // Whatever happened on the terminal while the process was stopped is gone
    // when it continues.
    emulator::feed(d.run.screen, "\x1b[2J");
    kill(d.run.pid, SIGCONT);
    EXPECT_TRUE(d.ready());
    EXPECT_EQ(emulator::cell(d.run.screen, 0, 1).chars[0], U'\u263A');
    d.quit_and_check_terminal();
}

TEST(Driver, ASmallTerminalShowsANoticeAndRecoversOnResize) {
    Driver d("glyphs", {}, 10, 40);
    ASSERT_TRUE(pty_run::wait_for_text(d.run, 9, "The help needs 80 x 24"));
    EXPECT_EQ(emulator::cell(d.run.screen, 0, 1).chars[0], U'\u263A');
    pty_run::resize(d.run, 25, 80);
    ASSERT_TRUE(d.ready());
    EXPECT_EQ(row_text(d.run.screen, 9).find("The help needs"), std::string::npos);
    EXPECT_EQ(emulator::cell(d.run.screen, 0, 79).chars[0], U'O');  // code 4Fh, the last of the first row
    pty_run::resize(d.run, 5, 20);
    EXPECT_TRUE(pty_run::wait_for_text(d.run, 4, "The help needs"));
    d.quit_and_check_terminal();
}

TEST(Driver, UnknownOrMissingTermFallsBackToPlainAnsi) {
    for (const char* environment : {"TERM=no-such-terminal", "TERM"}) {
        Driver d("glyphs", {environment});
        ASSERT_TRUE(d.ready()) << environment;
        EXPECT_EQ(emulator::cell(d.run.screen, 2, 41).chars[0], pc::glyph_of(201)) << environment;
        d.quit_and_check_terminal();
    }
}

TEST(Driver, NoWakeUpsWhileIdle) {
    Driver d("keys");
    ASSERT_TRUE(d.ready());
    auto switches = [&] {
        std::ifstream status("/proc/" + std::to_string(d.run.pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
        return -1L;
    };
    // Once it sleeps in its wait, it stays asleep.
    auto sleeping = [&] {
        std::ifstream status("/proc/" + std::to_string(d.run.pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("State:", 0) == 0) return line.find("S (sleeping)") != std::string::npos;
        return false;
    };
    ASSERT_TRUE(pty_run::wait_until(d.run, sleeping));
    long before = switches();
    // Let time pass while reading whatever the driver might still write.
    pty_run::wait_until(d.run, [] { return false; }, 1000);
    EXPECT_EQ(switches(), before) << "the waiting program woke up";
    d.quit_and_check_terminal();
}

}  // namespace
