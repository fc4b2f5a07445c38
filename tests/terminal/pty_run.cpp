/*
 * Runs a program under test on a pseudo-terminal and passes everything it writes to a terminal
 * emulator, so tests can read the screen, type, resize, and wait for text, a stop or the end.
 * start runs the program directly as the terminal's session leader. start_job puts a parent acting
 * as a job-control shell in between, and that parent reports the program's pid through a pipe.
 * Output is read only in pump, which drain and wait_until call; pump also sends the emulator's
 * replies back and reaps the child. A Run is opened by start or start_job and closed by finish.
 */
#include "tests/terminal/pty_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace pty_run {
namespace {

// A steady clock, so deadlines do not move when the wall clock is changed.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Called in the child after fork and never returns. It fixes the locale and TERM and removes the
// size, screen and colour variables, so the program sees the same environment whatever the test
// runner has.
[[noreturn]] void exec_in_child(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
    // The tests end programs by signals that dump core; no core files.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    unsetenv("ESCDELAY");
    unsetenv("COLUMNS");
    unsetenv("LINES");
    unsetenv("STY");  // a test run inside GNU screen: the viewer would ask for other mouse reports
    // Applied after the defaults, so a test's own changes, such as another TERM, take their place.
    change_environment(environment);
    exec_program(arguments);
}

// Takes what the program wrote, and notes its end.
void pump(Run& run, int timeout_ms) {
    // One poll with the timeout, then at most one read of 4096 bytes; callers loop for more.
    pollfd readable{run.master, POLLIN, 0};
    if (poll(&readable, 1, timeout_ms) > 0) {
        char buffer[4096];
        ssize_t n = read(run.master, buffer, sizeof buffer);
        if (n > 0) {
            std::string bytes(buffer, static_cast<size_t>(n));
            run.output += bytes;
            // The raw bytes are kept in output for searches and also fed to the emulator.
            emulator::feed(run.screen, bytes);
        }
    }
    // Answers the emulator produces are written to the program as if typed, then cleared so they
    // are sent only once.
    if (!run.screen.replies.empty()) {
        type(run, run.screen.replies);
        run.screen.replies.clear();
    }
    // exit_code stays -1 until the child is reaped; WNOHANG keeps pump from blocking, and pid
    // becomes -1 so finish does not kill or wait for a reaped process.
    if (run.exit_code < 0 && run.pid > 0) {
        int status = 0;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.exit_code = exit_code_of(status);
            run.pid = -1;
        }
    }
}

// Everything the program wrote before it ended.
void drain(Run& run) {
    // Ends when nothing is readable at once, or when a read added nothing, so a master that polls
    // readable at end of file does not spin forever.
    for (;;) {
        pollfd readable{run.master, POLLIN, 0};
        if (poll(&readable, 1, 0) <= 0) return;
        size_t before = run.output.size();
        pump(run, 0);
        if (run.output.size() == before) return;
    }
}

// The job's parent, as a shell with job control: the job in a process group of
// its own and in the foreground; the parent waits and ends as the job ended.
[[noreturn]] void run_as_job(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                             int report_fd) {
    pid_t job = fork();
    if (job == 0) {
        close(report_fd);
        // Both child and parent call setpgid, so the group exists before either goes on, whichever
        // runs first.
        setpgid(0, 0);
        // tcsetpgrp from outside the foreground group raises SIGTTOU, which would stop the caller;
        // ignoring it lets the call go through, and the default comes back before exec.
        signal(SIGTTOU, SIG_IGN);  // a background process may take the foreground so
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        exec_in_child(arguments, environment);
    }
    setpgid(job, job);
    // Hands the job's pid to start_job; exits with 125 if the pid cannot be written.
    if (write(report_fd, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(125);
    close(report_fd);
    signal(SIGHUP, SIG_IGN);  // outlives its terminal, to tell how the job ended
    int status = 0;
    while (waitpid(job, &status, 0) < 0) {
        if (errno != EINTR) _exit(125);
    }
    // Raises the same signal with its default action, so this parent appears killed by it too; 124
    // only if raising it does not end the process.
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        _exit(124);
    }
    _exit(WEXITSTATUS(status));
}

void open_terminal(Run& run, int rows, int columns) {
    run.pid = -1;
    run.program = -1;
    run.exit_code = -1;
    run.output.clear();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Both ends are opened with the given size; any failure aborts the whole test binary.
    if (openpty(&run.master, &run.slave, nullptr, nullptr, &size) != 0) std::abort();
    // Close-on-exec on both ends, so the program does not inherit extra descriptors of the
    // terminal.
    fcntl(run.master, F_SETFD, FD_CLOEXEC);
    fcntl(run.slave, F_SETFD, FD_CLOEXEC);
    // Settings kept from before the start, which expect_terminal_restored compares against.
    tcgetattr(run.slave, &run.before);
    emulator::open(run.screen, rows, columns);
}

// A child with the terminal as its controlling terminal and standard files.
pid_t fork_on_terminal(Run& run) {
    pid_t pid = fork();
    if (pid == 0) {
        // dup clears close-on-exec, so this copy survives exec; login_tty starts a new session,
        // makes it the controlling terminal and standard input, output and error, or the child
        // exits with 126.
        int slave = dup(run.slave);  // the copy without close-on-exec
        close(run.master);
        if (login_tty(slave) != 0) _exit(126);
    }
    return pid;
}

}  // namespace

void start(Run& run, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
           int rows, int columns) {
    open_terminal(run, rows, columns);
    pid_t pid = fork_on_terminal(run);
    if (pid == 0) exec_in_child(arguments, environment);
    // pid and program are the same here; finish uses a difference between them to recognize a job.
    run.pid = run.program = pid;
}

void start_job(Run& run, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               int rows, int columns) {
    open_terminal(run, rows, columns);
    int report[2];
    if (pipe(report) != 0) std::abort();
    pid_t pid = fork_on_terminal(run);
    if (pid == 0) {
        close(report[0]);
        run_as_job(arguments, environment, report[1]);
    }
    close(report[1]);
    run.pid = pid;
    // program stays -1 when no whole pid came through the pipe, for example when the parent ended
    // before writing it.
    if (read(report[0], &run.program, sizeof run.program) != static_cast<ssize_t>(sizeof run.program)) run.program = -1;
    close(report[0]);
}

bool stopped(const Run& run) {
    // The name in /proc/PID/stat sits in parentheses and may itself hold ") ", so the last ')' is
    // searched for. For "7 (a) b) T 1", rfind finds ") T " and gives true; only T counts, not a
    // traced t.
    std::ifstream stat("/proc/" + std::to_string(run.program) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 4, ") T ") == 0;
}

bool wait_for_stop(Run& run, int timeout_ms) {
    bool stopped_now = wait_until(run, [&] { return stopped(run); }, timeout_ms);
    // Output written just before the stop can arrive after the check succeeds, so it is collected
    // once more.
    drain(run);  // what it wrote just before it stopped
    return stopped_now;
}

// Drains before each check so the condition sees the newest screen, then waits up to 20 ms for
// more. With a timeout of 0 the condition is checked just once.
bool wait_until(Run& run, const std::function<bool()>& condition, int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        drain(run);
        if (condition()) return true;
        if (now_ms() >= deadline) return false;
        pump(run, 20);
    }
}

bool wait_for_text(Run& run, int row, const std::string& text, int timeout_ms) {
    return wait_until(run, [&] { return emulator::row_text(run.screen, row).find(text) != std::string::npos; },
                      timeout_ms);
}

// Returns -1 if the program has not ended by the deadline.
int wait_for_end(Run& run, int timeout_ms) {
    wait_until(run, [&] { return run.exit_code >= 0; }, timeout_ms);
    drain(run);
    return run.exit_code;
}

void type(Run& run, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write to the pty may be partial, so the loop continues from the bytes done; EINTR is
        // retried, and any other failure or a zero write stops silently.
        ssize_t n = write(run.master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void resize(Run& run, int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The emulator takes the new size before the kernel signals the program, so output redrawn
    // after SIGWINCH lands on a screen of the right size.
    vterm_set_size(run.screen.vt, rows, columns);
    run.screen.rows = rows;
    run.screen.columns = columns;
    ioctl(run.master, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void finish(Run& run) {
    if (run.pid > 0) {
        // A job still runs while its parent does: the parent waits for it.
        if (run.program > 0 && run.program != run.pid) kill(run.program, SIGKILL);
        kill(run.pid, SIGKILL);
        // Reaps only the direct child; in the job case the program is that child's own child.
        waitpid(run.pid, nullptr, 0);
        run.pid = -1;
    }
    if (run.master >= 0) close(run.master);
    if (run.slave >= 0) close(run.slave);
    run.master = run.slave = -1;
    emulator::close(run.screen);
}

bool same_settings(const termios& a, const termios& b) {
    // Compared field by field: the four flag words, the control characters and both speeds.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

termios settings_now(const Run& run) {
    termios now{};
    tcgetattr(run.slave, &now);
    return now;
}

std::string sanitizer_options(const std::string& added) {
    const char* options = std::getenv("ASAN_OPTIONS");
    // Existing options are kept and the new ones appended after a colon; with
    // ASAN_OPTIONS=detect_leaks=0 and added "abort_on_error=1" the result is
    // "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1".
    return "ASAN_OPTIONS=" + (options && *options ? std::string(options) + ":" : std::string()) + added;
}

// Runs the program with no terminal, standard input from /dev/null and output to pipes; returns
// its exit code, or -1 if a pipe cannot be made.
int run_without_terminal(const std::vector<std::string>& arguments, std::string& error_output) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal at all
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        exec_in_child(arguments, {});
    }
    close(out[1]);
    close(err[1]);
    std::string ignored;
    char buffer[1024];
    // Each pipe is read to end of file in turn; standard output is discarded, and standard error
    // goes to error_output.
    for (int fd : {out[0], err[0]}) {
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) (fd == err[0] ? error_output : ignored).append(buffer, static_cast<size_t>(n));
        close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return exit_code_of(status);
}

char last_meta_escape_sequence(const Run& run) {
    const std::string mode = "\x1b[?1036";
    const size_t last = run.output.rfind(mode);
    // The character after the last mode prefix, or 0 when the prefix never appears or nothing
    // follows it.
    return last == std::string::npos || last + mode.size() >= run.output.size() ? 0 : run.output[last + mode.size()];
}

void expect_terminal_restored(Run& run) {
    EXPECT_TRUE(same_settings(run.before, settings_now(run))) << "stty -g differs";
    EXPECT_FALSE(run.screen.altscreen) << "still on the alternate screen";
    EXPECT_TRUE(run.screen.cursor_visible) << "cursor left hidden";
    EXPECT_EQ(run.screen.mouse, VTERM_PROP_MOUSE_NONE) << "mouse reporting left on";
    VTermValue bg{};
    vterm_state_get_penattr(vterm_obtain_state(run.screen.vt), VTERM_ATTR_BACKGROUND, &bg);
    EXPECT_TRUE(bg.color.type & VTERM_COLOR_DEFAULT_BG) << "colours not reset";
    const char meta = last_meta_escape_sequence(run);
    // Passes when the mode was never touched or its last use restores it.
    EXPECT_TRUE(meta == 0 || meta == 'r') << "metaSendsEscape not given back as found: " << meta;
}

void change_environment(const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
        // Split at the first '=', so "A=b=c" sets A to "b=c"; an entry without '=' unsets the
        // named variable.
        const size_t equals = change.find('=');
        if (equals == std::string::npos) {
            unsetenv(change.c_str());
        } else {
            setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
    }
}

void exec_program(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path; 127 follows when exec
    // fails.
    execv(argv[0], argv.data());
    _exit(127);
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a signal gives 128 plus its number, so SIGKILL (9) gives 137; any
    // other status gives -1.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace pty_run
