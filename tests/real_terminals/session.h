#pragma once
// The real viewer running in one terminal of the matrix, and the emulator
// (libvterm) that shows what a user of that terminal sees:
// - libvterm: the viewer's own bytes, fed straight to the emulator;
// - tmux and GNU screen: the viewer in a session of its own (a private socket
//   or socket directory in a temporary directory), and a client attached to
//   it in a pseudo-terminal whose output the emulator shows.
#include <sys/types.h>

#include <ostream>
#include <string>

#include "tests/terminal/pty_run.h"

namespace session {

enum class Host { libvterm, tmux, screen };

struct Case {
    Host host;
    const char* term;  // TERM for the viewer (inside tmux or screen: the one they set)
    int rows, columns;
    bool controlled;   // a controlled launch (CTRL); else a direct one
};

// Letters, digits and underscores, for a test's name.
std::string name_of(const Case& c);
// How GoogleTest shows a case.
void PrintTo(const Case& c, std::ostream* out);

struct Session {
    Case c{};
    std::string directory;  // temporary: sockets, the pane's script and what it notes
    pty_run::Run outer{};   // libvterm: the viewer itself; tmux and screen: their client
    pid_t viewer = -1;
    std::string viewer_tty;
    pid_t screen_server = -1;
    int markers = 0;
};

// Starts the viewer in the case's terminal and attaches the client; an empty
// string, or what went wrong.
std::string open(Session& s, const Case& c);
// Ends everything that still runs and removes the directory.
void close(Session& s);

// Until the viewer has written more than `written_before` bytes in all (-1:
// whatever it wrote), has drawn everything and waits for input, and the
// emulator shows what the terminal holds (tmux and screen: through a client
// that they have drawn anew). False at the deadline.
bool settle(Session& s, long long written_before = -1, int timeout_ms = pty_run::deadline_ms);

// The viewer's exit status once it has ended; -1 at the deadline.
int wait_for_end(Session& s);

// tmux only: the lines in the pane's history, and forgetting them.
int history_size(Session& s);
void clear_history(Session& s);

}  // namespace session
