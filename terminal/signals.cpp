#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "terminal/tty.h"

namespace terminal {
namespace {

// Lock-free atomics, so that taking a note and clearing it is one step that a
// handler cannot fall between.
std::atomic<int> noted_interrupt{0};
std::atomic<int> noted_end{0};
std::atomic<int> noted_resize{0};
std::atomic<int> noted_stop{0};
std::atomic<int> noted_resumed{0};
// Set by the first break or end signal and never cleared: the program's own
// end has been asked for.
std::atomic<int> end_asked{0};
static_assert(std::atomic<int>::is_always_lock_free);
int wake_pipe[2] = {-1, -1};

// Filled while no fatal signal can be about, read only by the handlers.
char emergency_bytes[512];
size_t emergency_count = 0;
termios emergency_settings{};
volatile sig_atomic_t emergency_armed = 0;

// Whoever had each signal before: the default action, or a sanitizer's report.
struct sigaction previous_action[NSIG];

// The signals whose default action ends the process, apart from the break and
// the end signals (answered by the program's own end): here the handler puts
// the terminal back at once, and the signal then ends the process as it would
// have. Those that come from a fault are among them, and so are the ones only
// others send (a user's kill, a CPU or file size limit, a timer nobody here set).
constexpr int ending_at_once[] = {
    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A fault that an instruction caused comes back when the handler returns, to
// the previous action, which then sees where it happened.
bool fault_that_recurs(int signal, const siginfo_t* info) {
    bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    return fault && info != nullptr && info->si_code > 0;
}

void wake() {
    int saved = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);  // a full pipe wakes anyway
    errno = saved;
}

// Only async-signal-safe calls: tcsetattr, tcflush, poll and write. The
// settings come first, as they never wait. The output not yet sent goes: a
// terminal that stopped reading holds frames enough to fill the way to it, and
// the restore must not wait behind them. The bytes then wait a moment at most
// for a terminal that takes nothing, so that the process still ends.
void emergency_restore() {
    if (!emergency_armed) return;
    emergency_armed = 0;
    ::tcsetattr(tty_in, TCSANOW, &emergency_settings);
    ::tcflush(tty_out, TCOFLUSH);
    size_t done = 0;
    while (done < emergency_count) {
        pollfd writable{tty_out, POLLOUT, 0};
        if (::poll(&writable, 1, 1000) <= 0) break;
        ssize_t n = ::write(tty_out, emergency_bytes + done, emergency_count - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

// Back to whoever had the signal before, and raised again: it is delivered as
// soon as the running handler returns.
void end_as_the_signal_would(int signal) {
    ::sigaction(signal, &previous_action[signal], nullptr);
    ::raise(signal);
}

void on_ending_signal(int signal, siginfo_t* info, void*) {
    emergency_restore();
    if (fault_that_recurs(signal, info)) {
        ::sigaction(signal, &previous_action[signal], nullptr);
        return;
    }
    end_as_the_signal_would(signal);
}

// The break and the end signals ask for the program's own end, which comes at
// its next wait for input. When another comes and that end has not, the
// program is held somewhere the wait never comes (a terminal that takes no
// more output): this one ends the process at once.
void on_break_or_end(int signal) {
    if (end_asked.exchange(1) != 0) {
        emergency_restore();
        end_as_the_signal_would(signal);
        return;
    }
    if (signal == SIGINT) {
        noted_interrupt = 1;
    } else {
        noted_end = signal;
    }
    wake();
}

void note(int signal) {
    switch (signal) {
        case SIGWINCH: noted_resize = 1; break;
        case SIGTSTP: noted_stop = 1; break;
        case SIGCONT: noted_resumed = 1; break;
        default: break;
    }
    wake();
}

void set_flags(int fd, int flags) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | flags); }

// A signal that the parent set to be ignored stays ignored, as shells expect
// (a background job ignores the break, nohup ignores the hang-up).
void install(int signal, const struct sigaction& action) {
    ::sigaction(signal, nullptr, &previous_action[signal]);
    if (previous_action[signal].sa_handler == SIG_IGN) return;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
    if (::pipe(wake_pipe) == 0) {
        set_flags(wake_pipe[0], O_NONBLOCK);
        set_flags(wake_pipe[1], O_NONBLOCK);
        ::fcntl(wake_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(wake_pipe[1], F_SETFD, FD_CLOEXEC);
    }

    // Without SA_RESTART: a call that blocks (an open, a read) returns when one
    // of these comes, so the program reaches its wait and ends there.
    struct sigaction ending {};
    ending.sa_handler = on_break_or_end;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) install(signal, ending);

    struct sigaction noting {};
    noting.sa_handler = note;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    install(SIGTSTP, noting);
    // Neither ends nor stops the process: nothing for a parent to have ignored.
    ::sigaction(SIGWINCH, &noting, nullptr);
    ::sigaction(SIGCONT, &noting, nullptr);

    // Nothing interrupts the restore; a second fault in it ends the process.
    struct sigaction at_once {};
    at_once.sa_sigaction = on_ending_signal;
    sigfillset(&at_once.sa_mask);
    at_once.sa_flags = SA_SIGINFO;
    for (int signal : ending_at_once) install(signal, at_once);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, at_once);
}

int signal_wake_fd() { return wake_pipe[0]; }

void stop_process() {
    struct sigaction ours {}, stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
}

NotedSignals take_signals() {
    char drain[64];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    return NotedSignals{noted_interrupt.exchange(0) != 0, noted_end.exchange(0),
                        noted_resize.exchange(0) != 0, noted_stop.exchange(0) != 0,
                        noted_resumed.exchange(0) != 0};
}

void set_emergency_restore(const char* bytes, size_t count, const termios* settings) {
    // Signals wait while the restore changes, so none finds it half made or
    // disarmed on its way to the new one.
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    emergency_armed = 0;
    if (settings != nullptr) {
        emergency_count = count < sizeof emergency_bytes ? count : sizeof emergency_bytes;
        std::memcpy(emergency_bytes, bytes, emergency_count);
        emergency_settings = *settings;
        emergency_armed = 1;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace terminal
