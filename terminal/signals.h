#pragma once
// Signals the front end answers. The handlers only note the signal and wake
// the wait through a pipe; the wait acts on what they noted. The one exception
// are the signals that end the process at once (a crash, SIGQUIT), whose
// handler puts the terminal back with bytes and settings prepared beforehand.
#include <termios.h>

#include <cstddef>

namespace terminal {

void install_signal_handlers();

// Readable whenever a signal has been noted since the last take_signals.
int signal_wake_fd();

struct NotedSignals {
    bool interrupt;   // SIGINT: Ctrl-C, the PC's Ctrl-Break
    int end_signal;   // SIGTERM or SIGHUP, 0 for none
    bool resize;      // SIGWINCH
    bool stop;        // SIGTSTP
    bool resumed;     // SIGCONT
};
// What was noted since the last call; empties the pipe.
NotedSignals take_signals();

// Stops the process as Ctrl-Z would have; returns once it is continued.
void stop_process();

// What a dying process writes and sets to leave the terminal usable; null
// settings when the terminal is not taken.
void set_emergency_restore(const char* bytes, size_t count, const termios* settings);

}  // namespace terminal
