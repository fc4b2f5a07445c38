/*
 * Runs other programs for the tests under a deadline. run collects a program's standard output
 * through a pipe, start runs one in the background with its output sent to /dev/null, and finish
 * waits for it. Each child sets the environment from set_environment before it execs. wait_until
 * polls waitpid every 5 ms for both run and finish, and a child that is not done by the deadline
 * is sent SIGKILL and reaped.
 */
#include "tests/real_terminals/command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "tests/terminal/pty_run.h"

namespace command {
namespace {

// The steady clock, so deadlines do not move when the wall clock is changed.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

using pty_run::exit_code_of;

// Runs only in the forked child, so the environment changes never reach the test process.
[[noreturn]] void exec_program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    set_environment(environment);
    pty_run::exec_program(arguments);
}

// The child's status once it ended, or -1 when it has not by the deadline.
int wait_until(pid_t pid, long long deadline) {
    for (;;) {
        int status = 0;
        // With WNOHANG this returns 0 while the child still runs, and a negative value when there
        // is no such child to wait for, which gives up at once.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return exit_code_of(status);
        if (done < 0) return -1;
        if (now_ms() >= deadline) return -1;
        // A poll on no descriptors is a 5 ms sleep.
        poll(nullptr, 0, 5);
    }
}

}  // namespace

void set_environment(const std::vector<std::string>& changes) {
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const char* name : {"NO_COLOR", "ESCDELAY", "COLUMNS", "LINES", "TMUX", "TMUX_PANE", "STY", "WINDOW"})
        unsetenv(name);
    // The caller's changes come last, so they can override LANG, LC_ALL or set a removed variable
    // again.
    pty_run::change_environment(changes);
}

Result run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int timeout_ms) {
    int out[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the program, while the copy that dup2 puts
    // at descriptor 1 loses the flag and survives exec.
    if (pipe2(out, O_CLOEXEC) != 0) return {-1, ""};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out[1], 1);
        exec_program(arguments, environment);
    }
    // The parent's write end must be closed, or read would never see end of file.
    close(out[1]);
    Result result{-1, ""};
    const long long deadline = now_ms() + timeout_ms;
    // Read until the pipe closes, or until the program has ended and left
    // nothing more in it: a server it started may hold the pipe open.
    for (;;) {
        const long long left = deadline - now_ms();
        if (left <= 0) break;
        pollfd readable{out[0], POLLIN, 0};
        // Waits at most 20 ms so the child's end is checked even while something holds the pipe
        // open; with 15 ms left it waits 15.
        const int ready = poll(&readable, 1, static_cast<int>(std::min(left, 20LL)));
        if (ready == 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                result.exit_code = exit_code_of(status);
                break;
            }
            continue;
        }
        if (ready < 0) break;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        // 0 is end of file: every writer has closed the pipe.
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    // The pipe closed before the child was reaped, so the wait goes on to the same deadline.
    if (result.exit_code < 0) result.exit_code = wait_until(pid, deadline);
    // With a zero timeout, finish looks once and then kills and reaps the child.
    if (result.exit_code < 0) finish(pid, 0);
    return result;
}

pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        exec_program(arguments, environment);
    }
    return pid;
}

void finish(pid_t pid, int timeout_ms) {
    // Skips a failed fork's -1 and the -1 that screen's close stores.
    if (pid <= 0) return;
    if (wait_until(pid, now_ms() + timeout_ms) >= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace command
