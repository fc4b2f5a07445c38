#pragma once
// tmux and GNU screen under a session (session.h): what differs between them,
// and the parts they share.
#include <string>
#include <vector>

#include "tests/real_terminals/session.h"

namespace session {

// What a multiplexer's viewer and the shared parts need: the pane's program
// and the viewer's command line with it.
std::vector<std::string> pane_command(Session& s);
// Until the pane's program has noted the viewer's pid and terminal.
std::string wait_for_viewer(Session& s);
// The environment for the multiplexer and so the viewer in it. A sanitizer
// build must not look for leaks there: when the session is killed its
// terminal closes under it, and the leak checker's exit pass can then spin
// for ever.
std::vector<std::string> viewer_environment();

// Writes bytes to the viewer's terminal, behind what the viewer wrote there,
// as if the viewer wrote them: a title that tells when the multiplexer has read
// everything before it.
void write_behind_viewer(Session& s, const std::string& bytes);
// Until the client has written something since `output_before` and then
// nothing for a while: the multiplexer has drawn its screen.
bool wait_for_quiet_client(Session& s, size_t output_before);

namespace tmux {
std::string open(Session& s);
void close(Session& s);
// Until tmux has read all the viewer wrote, then the client drawn anew.
bool catch_up(Session& s);
int history_size(Session& s);
void clear_history(Session& s);
}  // namespace tmux

namespace screen {
std::string open(Session& s);
void close(Session& s);
bool catch_up(Session& s);
}  // namespace screen

}  // namespace session
