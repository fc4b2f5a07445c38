// The real viewer in a pseudo-terminal under signals: every signal that ends
// it, signals its parent set to be ignored, and Ctrl-Z with the continue after
// it. Whatever happens, the terminal must come back as it was found.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/terminal/pty_run.h"

namespace {

using emulator::row_text;
using pty_run::Run;

const std::string menu_first_entry = "(A)  Keyword search";
const std::string viewer = QNT_VIEWER;

struct Launch {
    bool as_job = false;                   // under a parent with job control (pty_run::start_job)
    std::vector<std::string> arguments{};  // after the program
    std::string shell_prefix;              // when set, run through sh -c "<prefix>; exec viewer ..."
};

// Under AddressSanitizer the sanitizer answers the fault signals with its own
// report and exit code; here they come from kill, and must end as the signal would.
std::vector<std::string> faults_left_to_the_program() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options && *options ? std::string(options) + ":" : std::string();
    return {"ASAN_OPTIONS=" + value + "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"};
}

struct Viewer {
    Run run{};
    explicit Viewer(const Launch& launch) {
        std::vector<std::string> argv;
        if (launch.shell_prefix.empty()) {
            argv.push_back(viewer);
            argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
        } else {
            argv = {"/bin/sh", "-c", launch.shell_prefix + "; exec \"$0\" \"$@\"", viewer};
            argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
        }
        if (launch.as_job) {
            pty_run::start_job(run, argv, faults_left_to_the_program());
        } else {
            pty_run::start(run, argv, faults_left_to_the_program());
        }
    }
    ~Viewer() { pty_run::finish(run); }

    bool shows_menu() { return pty_run::wait_for_text(run, 4, menu_first_entry); }
    // Past the title screen of a direct launch, at the menu with mouse reporting on.
    bool at_menu_with_mouse() {
        if (!pty_run::wait_until(run, [&] {
                if (!run.screen.altscreen) return false;
                for (int row = 0; row < run.screen.rows; ++row)
                    if (row_text(run.screen, row).find_first_not_of(' ') != std::string::npos) return true;
                return false;
            }))
            return false;
        pty_run::type(run, " ");
        return shows_menu() && pty_run::wait_until(run, [&] { return run.screen.mouse != VTERM_PROP_MOUSE_NONE; });
    }
    std::string snapshot() { return emulator::snapshot(run.screen, emulator::Colours::sixteen); }
    bool shows(const std::string& picture) {
        bool same = pty_run::wait_until(run, [&] { return snapshot() == picture; });
        if (!same) ADD_FAILURE() << "the screen is:\n" << snapshot() << "instead of:\n" << picture;
        return same;
    }
    // Taken: raw settings, the program's screen, its mouse reporting, and
    // xterm's Meta key sending ESC with the letter (Alt-S as ESC s), its
    // earlier setting saved first.
    void expect_terminal_taken() {
        EXPECT_FALSE(pty_run::same_settings(run.before, pty_run::settings_now(run))) << "settings given back";
        EXPECT_TRUE(run.screen.altscreen) << "alternate screen left";
        EXPECT_NE(run.screen.mouse, VTERM_PROP_MOUSE_NONE) << "mouse reporting off";
        EXPECT_EQ(pty_run::last_meta_escape_sequence(run), 'h') << "metaSendsEscape not on";
        const std::string save = "\x1b[?1036s";
        const size_t set = run.output.rfind("\x1b[?1036h");
        EXPECT_TRUE(set != std::string::npos && set >= save.size() &&
                    run.output.compare(set - save.size(), save.size(), save) == 0)
            << "metaSendsEscape set without the earlier setting saved";
    }
};

struct EndingSignal {
    int signal;
    int exit_code;  // 0: the program's own end, as the break ends it
};

// Every signal whose default action ends a process: the break and the end
// signals through the program's own end, the rest by the signal itself.
std::vector<EndingSignal> ending_signals() {
    std::vector<EndingSignal> cases{{SIGINT, 0}, {SIGTERM, 0}, {SIGHUP, 0}};
    for (int signal : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGUSR1, SIGUSR2, SIGPIPE,
                       SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGIO, SIGSTKFLT, SIGPWR})
        cases.push_back({signal, 128 + signal});
    for (int signal : {SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) cases.push_back({signal, 128 + signal});
    return cases;
}

TEST(ViewerSignals, EverySignalThatEndsItLeavesTheTerminalAsFound) {
    for (const EndingSignal& c : ending_signals()) {
        Viewer v({});
        ASSERT_TRUE(v.at_menu_with_mouse()) << strsignal(c.signal);
        kill(v.run.program, c.signal);
        EXPECT_EQ(pty_run::wait_for_end(v.run), c.exit_code) << strsignal(c.signal);
        pty_run::expect_terminal_restored(v.run);
        if (testing::Test::HasFailure()) FAIL() << "after " << strsignal(c.signal);
    }
}

// Right after the terminal was taken, before the program has drawn much: the
// restore must be armed from the first change on.
TEST(ViewerSignals, ASignalAtTheFirstFrame) {
    for (const EndingSignal& c : {EndingSignal{SIGSEGV, 128 + SIGSEGV}, EndingSignal{SIGPIPE, 128 + SIGPIPE},
                                  EndingSignal{SIGTERM, 0}}) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            Viewer v({});
            ASSERT_TRUE(pty_run::wait_until(v.run, [&] { return !v.run.output.empty(); }));
            kill(v.run.program, c.signal);
            EXPECT_EQ(pty_run::wait_for_end(v.run), c.exit_code) << strsignal(c.signal);
            pty_run::expect_terminal_restored(v.run);
            if (testing::Test::HasFailure()) FAIL() << strsignal(c.signal) << ", attempt " << attempt;
        }
    }
}

// A shell runs a background job with the break and SIGQUIT ignored, nohup
// ignores SIGHUP: what the parent ignored, the viewer ignores too, and keeps
// the terminal.
TEST(ViewerSignals, SignalsIgnoredByTheParentStayIgnored) {
    // Under a parent with job control, so that a stop that was obeyed would show.
    Viewer v({true, {}, "trap '' QUIT INT TERM HUP PIPE USR1 TSTP"});
    ASSERT_TRUE(v.at_menu_with_mouse());
    for (int signal : {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGTSTP}) {
        kill(v.run.program, signal);
        // The viewer still answers: a topic opens and Esc comes back to the menu.
        pty_run::type(v.run, "c");
        EXPECT_TRUE(pty_run::wait_for_text(v.run, 24, "ALT-S F3")) << strsignal(signal);
        pty_run::type(v.run, "\x1b");
        EXPECT_TRUE(v.shows_menu()) << strsignal(signal);
        v.expect_terminal_taken();
        EXPECT_FALSE(pty_run::stopped(v.run)) << strsignal(signal);
    }
    pty_run::type(v.run, "\x03\x1a");  // Ctrl-C and Ctrl-Z: their signals are ignored as well
    pty_run::type(v.run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
    pty_run::expect_terminal_restored(v.run);
}

TEST(ViewerSuspend, CtrlZAndSigtstpGiveTheTerminalBackUntilContinued) {
    struct Case {
        const char* name;
        bool by_key;
        bool controlled;
    };
    for (const Case& c : {Case{"Ctrl-Z", true, false}, Case{"SIGTSTP", false, false},
                          Case{"Ctrl-Z, controlled launch", true, true}}) {
        Launch launch;
        launch.as_job = true;
        if (c.controlled) launch.arguments = {"CTRL"};
        Viewer v(launch);
        if (c.controlled) {
            ASSERT_TRUE(v.shows_menu()) << c.name;
        } else {
            ASSERT_TRUE(v.at_menu_with_mouse()) << c.name;
        }
        const std::string menu = v.snapshot();
        if (c.by_key) {
            pty_run::type(v.run, "\x1a");
        } else {
            kill(v.run.program, SIGTSTP);
        }
        ASSERT_TRUE(pty_run::wait_for_stop(v.run)) << c.name;
        pty_run::expect_terminal_restored(v.run);
        // The shell's own output while the viewer is stopped.
        emulator::feed(v.run.screen, "\x1b[2J\x1b[Hthe shell's prompt");
        kill(v.run.program, SIGCONT);
        // The whole screen is drawn again, mouse reporting included.
        EXPECT_TRUE(v.shows(menu)) << c.name;
        if (!c.controlled) v.expect_terminal_taken();
        pty_run::type(v.run, c.controlled ? "l" : "\x1b");
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0) << c.name;
        pty_run::expect_terminal_restored(v.run);
        if (testing::Test::HasFailure()) FAIL() << c.name;
    }
}

// The terminal closed while the viewer was stopped: when it is continued it
// cannot take the terminal again, and says so instead of ending as if all
// were well.
TEST(ViewerSuspend, ATerminalThatCannotBeTakenAgainIsReported) {
    // Its own name: the same test may run at once in another process (ctest -j).
    const std::string error_file = testing::TempDir() + "qnt-suspend-error-" + std::to_string(getpid()) + ".txt";
    std::remove(error_file.c_str());
    Viewer v({true, {}, "exec 2>'" + error_file + "'"});
    ASSERT_TRUE(v.at_menu_with_mouse());
    pty_run::type(v.run, "\x1a");
    ASSERT_TRUE(pty_run::wait_for_stop(v.run));
    close(v.run.master);  // the terminal window closes
    v.run.master = -1;
    kill(v.run.program, SIGCONT);
    EXPECT_EQ(pty_run::wait_for_end(v.run), 1);
    std::stringstream error;
    error << std::ifstream(error_file).rdbuf();
    EXPECT_NE(error.str().find("qnthelp: cannot read the terminal's settings"), std::string::npos) << error.str();
    std::remove(error_file.c_str());
}


// What /proc tells of a process: the call it is blocked in, the signals
// waiting for it.
std::string proc_line(pid_t pid, const std::string& file, const std::string& key = "") {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (key.empty() || line.rfind(key, 0) == 0) return line;
    return "";
}
bool blocked_in_call(pid_t pid, long call) {
    return proc_line(pid, "syscall").rfind(std::to_string(call) + " ", 0) == 0;
}
bool signal_waiting(pid_t pid, int signal) {
    for (const char* key : {"SigPnd:", "ShdPnd:"}) {
        std::string line = proc_line(pid, "status", key);
        if (line.empty()) continue;
        unsigned long long mask = std::stoull(line.substr(std::string(key).size()), nullptr, 16);
        if (mask & (1ULL << (signal - 1))) return true;
    }
    return false;
}

// A file that is no file (a FIFO nobody writes) as the configuration: the
// program may wait in its open, but one end signal still ends it through its
// own end, the terminal untouched or given back.
TEST(ViewerSignals, AnEndSignalEndsItWhateverItWaitsOn) {
    char directory[] = "/tmp/qnt-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string fifo = std::string(directory) + "/FIFO.CFG";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        Launch launch;
        launch.arguments = {"@" + fifo};
        Viewer v(launch);
        ASSERT_TRUE(pty_run::wait_until(v.run, [&] {
            return blocked_in_call(v.run.program, SYS_open) || blocked_in_call(v.run.program, SYS_openat) ||
                   v.run.screen.altscreen;
        }));
        kill(v.run.program, SIGTERM);
        EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
        pty_run::expect_terminal_restored(v.run);
    }
    std::remove(fifo.c_str());
    rmdir(directory);
}

// A terminal that takes no more output (its window frozen) holds the program
// in a write, where it cannot answer: a second end signal ends it at once,
// with the terminal's settings back as found.
TEST(ViewerSignals, ASecondEndSignalEndsAViewerStuckOnItsOutput) {
    Launch launch;
    launch.arguments = {"CTRL"};
    Viewer v(launch);
    ASSERT_TRUE(v.shows_menu());
    // Every resize draws the whole screen; nobody reads it any more.
    bool stuck = false;
    for (int resizes = 0; resizes < 2000 && !stuck; ++resizes) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(25 + resizes % 2);
        size.ws_col = 80;
        ioctl(v.run.master, TIOCSWINSZ, &size);
        for (int look = 0; look < 100 && !stuck; ++look) {
            stuck = blocked_in_call(v.run.program, SYS_write);
            if (!stuck) usleep(1000);
        }
    }
    ASSERT_TRUE(stuck) << "the output never filled the terminal";
    kill(v.run.program, SIGTERM);
    for (int look = 0; look < 30000 && signal_waiting(v.run.program, SIGTERM); ++look) usleep(1000);
    kill(v.run.program, SIGHUP);
    // Ended without anyone reading: the restore does not wait for the terminal for ever.
    int status = 0;
    pid_t ended = 0;
    for (int look = 0; look < pty_run::deadline_ms && ended == 0; ++look) {
        ended = waitpid(v.run.pid, &status, WNOHANG);
        if (ended == 0) usleep(1000);
    }
    ASSERT_EQ(ended, v.run.pid) << "still running";
    v.run.pid = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    EXPECT_TRUE(pty_run::same_settings(v.run.before, pty_run::settings_now(v.run))) << "stty -g differs";
}

// Paging while the terminal reads nothing (its window frozen): the frames
// fill the way to it, and whatever then ends the viewer at once, the restore
// must reach the terminal ahead of them, not wait behind them and be lost.
TEST(ViewerSignals, TheRestoreReachesATerminalThatStoppedReading) {
    struct Case {
        const char* name;
        std::vector<int> signals;
    };
    for (const Case& c : {Case{"SIGQUIT", {SIGQUIT}}, Case{"SIGTERM twice", {SIGTERM, SIGTERM}},
                          Case{"SIGINT twice", {SIGINT, SIGINT}}}) {
        Viewer v({});
        ASSERT_TRUE(v.at_menu_with_mouse()) << c.name;
        pty_run::type(v.run, "c");
        ASSERT_TRUE(pty_run::wait_for_text(v.run, 24, "ALT-S F3")) << c.name;
        // End and Home, each a page drawn whole; nobody reads them any more.
        bool stuck = false;
        for (int presses = 0; presses < 4000 && !stuck; ++presses) {
            pty_run::type(v.run, presses % 2 == 0 ? "\x1b[F" : "\x1b[H");
            for (int look = 0; look < 100 && !stuck; ++look) {
                stuck = blocked_in_call(v.run.program, SYS_write);
                if (!stuck) usleep(1000);
            }
        }
        ASSERT_TRUE(stuck) << c.name << ": the output never filled the terminal";
        const size_t read_before = v.run.output.size();
        for (int signal : c.signals) {
            kill(v.run.program, signal);
            for (int look = 0; look < 30000 && signal_waiting(v.run.program, signal); ++look) usleep(1000);
        }
        // Ended before anyone reads again.
        int status = 0;
        pid_t ended = 0;
        for (int look = 0; look < pty_run::deadline_ms && ended == 0; ++look) {
            ended = waitpid(v.run.pid, &status, WNOHANG);
            if (ended == 0) usleep(1000);
        }
        ASSERT_EQ(ended, v.run.pid) << c.name << ": still running";
        v.run.pid = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signals.back()) << c.name << ": " << status;
        EXPECT_TRUE(pty_run::same_settings(v.run.before, pty_run::settings_now(v.run))) << c.name;
        // What the terminal reads now: the restore among it.
        const std::vector<std::string> restore{"\x1b[?1006l\x1b[?1000l", "\x1b[?25h", "\x1b[?1036r", "\x1b[?1049l"};
        const auto restore_read = [&] {
            for (const std::string& bytes : restore)
                if (v.run.output.find(bytes, read_before) == std::string::npos) return false;
            return true;
        };
        EXPECT_TRUE(pty_run::wait_until(v.run, restore_read)) << c.name << ": the restore never reached the terminal";
        if (testing::Test::HasFailure()) FAIL() << c.name;
    }
}

}  // namespace
