#pragma once
// Signals the front end answers. The break (SIGINT, Ctrl-C), SIGTERM, SIGHUP,
// SIGTSTP (Ctrl-Z), SIGCONT and SIGWINCH are only noted, and wake the wait
// through a pipe; the wait acts on what they noted. Every other signal whose
// default action ends the process (a crash, SIGQUIT, SIGPIPE, a user's signal,
// a limit...) ends it at once, from its handler, after putting the terminal
// back with bytes and settings prepared beforehand; so does a second break or
// end signal that comes before the program could answer the first. Signals the
// parent set to be ignored stay ignored.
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
    bool stop;        // SIGTSTP: Ctrl-Z, or a stop asked by someone else
    bool resumed;     // SIGCONT
};
// What was noted since the last call; empties the pipe.
NotedSignals take_signals();

// Stops the process as SIGTSTP's default action would; returns once it is
// continued.
void stop_process();

// What a dying process writes and sets to leave the terminal usable; null
// settings when the terminal is not taken.
void set_emergency_restore(const char* bytes, size_t count, const termios* settings);

}  // namespace terminal
