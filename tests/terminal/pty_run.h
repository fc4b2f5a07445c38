#pragma once
// A program run in a pseudo-terminal, its output shown on an emulated terminal.
// Waits are loops with generous deadlines, never fixed sleeps, so a loaded
// machine only makes the tests slower.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/terminal/emulator.h"

namespace pty_run {

struct Run {
    pid_t pid;              // the process started; -1 once it has ended
    pid_t program;          // the program itself: pid, or the job under start_job
    int master;
    int slave;              // kept open here, so its settings can be read after the end
    termios before;         // the terminal's settings before the program started
    emulator::Emulator screen;
    std::string output;     // every byte the program wrote
    int exit_code;          // -1 while it runs; 128 + signal when a signal ended it
};

constexpr int deadline_ms = 30000;

// Starts the program with the arguments (argv[0] is the program) in a terminal
// of rows x columns. Environment: the test's own with LANG and LC_ALL C.UTF-8,
// TERM xterm-256color and no NO_COLOR, ESCDELAY, COLUMNS, LINES or STY, then the changes
// ("NAME=value" sets, "NAME" alone unsets).
void start(Run& run, const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
           int rows = 25, int columns = 80);

// Starts the program as an interactive shell starts a job: in a process group
// of its own, in the terminal's foreground, under a parent (run.pid) that waits
// for it and then ends as it ended. Only so do Ctrl-Z and SIGTSTP stop it: a
// program that is the terminal's session leader has no parent in its session,
// and the kernel drops the stops sent to such a process group.
void start_job(Run& run, const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
               int rows = 25, int columns = 80);
// Whether the program is stopped; until it is (false at the deadline).
bool stopped(const Run& run);
bool wait_for_stop(Run& run, int timeout_ms = deadline_ms);

// Reads the program's output until the condition holds (true) or the deadline
// passes (false).
bool wait_until(Run& run, const std::function<bool()>& condition, int timeout_ms = deadline_ms);
// Until the text appears on the given row (from 0) of the screen.
bool wait_for_text(Run& run, int row, const std::string& text, int timeout_ms = deadline_ms);
// Until the program has ended; its exit code, or -1 at the deadline.
int wait_for_end(Run& run, int timeout_ms = deadline_ms);

// What a terminal sends when keys are pressed.
void type(Run& run, const std::string& bytes);
void resize(Run& run, int rows, int columns);

// Ends the program if it still runs and frees everything.
void finish(Run& run);

// The settings that "stty -g" shows are the same.
bool same_settings(const termios& a, const termios& b);
termios settings_now(const Run& run);

// The final byte of the last sequence of xterm's metaSendsEscape (CSI ? 1036)
// in the output: 'h' on, 'l' off, 's' saved, 'r' the saved setting back; 0
// when none was sent. libvterm has no such mode, so the bytes tell.
char last_meta_escape_sequence(const Run& run);

// Checks, as test expectations, that the run left the terminal as it found it:
// the same tty settings, the main screen, the cursor shown, mouse reporting off,
// the colours reset and metaSendsEscape as it was.
void expect_terminal_restored(Run& run);

// "ASAN_OPTIONS=" the test's own options and the added ones ("name=value:..."),
// as an environment change for start.
std::string sanitizer_options(const std::string& added);

// Runs a program with standard input and output not a terminal; its exit code
// and what it wrote to standard error.
int run_without_terminal(const std::vector<std::string>& arguments, std::string& error_output);

// For programs started in a child of the test's own: the environment changed
// ("NAME=value" sets, a bare "NAME" unsets), the program run in place of the
// child (status 127 where it cannot), and a child's wait status as an exit
// code (128 + the signal for one that a signal ended).
void change_environment(const std::vector<std::string>& changes);
[[noreturn]] void exec_program(const std::vector<std::string>& arguments);
int exit_code_of(int status);

}  // namespace pty_run
