#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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
static_assert(std::atomic<int>::is_always_lock_free);
int wake_pipe[2] = {-1, -1};

// Filled while no fatal signal can be about, read only by the handler.
char emergency_bytes[512];
size_t emergency_count = 0;
termios emergency_settings{};
volatile sig_atomic_t emergency_armed = 0;

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction previous_fatal[sizeof fatal_signals / sizeof fatal_signals[0]];

void wake() {
    int saved = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);  // a full pipe wakes anyway
    errno = saved;
}

void note(int signal) {
    switch (signal) {
        case SIGINT: noted_interrupt = 1; break;
        case SIGTERM: case SIGHUP: noted_end = signal; break;
        case SIGWINCH: noted_resize = 1; break;
        case SIGTSTP: noted_stop = 1; break;
        case SIGCONT: noted_resumed = 1; break;
        default: break;
    }
    wake();
}

// Only async-signal-safe calls: write and tcsetattr.
void fatal(int signal, siginfo_t* info, void*) {
    if (emergency_armed) {
        emergency_armed = 0;
        write_all(tty_out, emergency_bytes, emergency_count);
        ::tcsetattr(tty_in, TCSANOW, &emergency_settings);
    }
    // Hand the signal to whoever had it before (the default action, or a
    // sanitizer's report). A fault caused by an instruction happens again on
    // return; others are raised anew.
    for (size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i)
        if (fatal_signals[i] == signal) ::sigaction(signal, &previous_fatal[i], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void set_flags(int fd, int flags) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | flags); }

}  // namespace

void install_signal_handlers() {
    if (::pipe(wake_pipe) == 0) {
        set_flags(wake_pipe[0], O_NONBLOCK);
        set_flags(wake_pipe[1], O_NONBLOCK);
        ::fcntl(wake_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(wake_pipe[1], F_SETFD, FD_CLOEXEC);
    }
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT}) ::sigaction(signal, &action, nullptr);

    struct sigaction crash {};
    crash.sa_sigaction = fatal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_SIGINFO;
    for (size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i)
        ::sigaction(fatal_signals[i], &crash, &previous_fatal[i]);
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
    emergency_armed = 0;
    if (settings == nullptr) return;
    emergency_count = count < sizeof emergency_bytes ? count : sizeof emergency_bytes;
    std::memcpy(emergency_bytes, bytes, emergency_count);
    emergency_settings = *settings;
    emergency_armed = 1;
}

}  // namespace terminal
