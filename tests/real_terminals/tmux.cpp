// The viewer in a tmux session on a private socket, read through a client
// attached in a pseudo-terminal. tmux draws its client from its own copy of
// the pane, so the client, drawn anew, shows what tmux believes the pane holds.
#include <fstream>

#include "tests/real_terminals/command.h"
#include "tests/real_terminals/multiplexers.h"

namespace session::tmux {
namespace {

std::vector<std::string> tmux_command(const Session& s, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QNT_TMUX, "-S", s.directory + "/socket"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

command::Result run(const Session& s, const std::vector<std::string>& arguments) {
    return command::run(tmux_command(s, arguments), viewer_environment());
}

}  // namespace

std::string open(Session& s) {
    if (std::string(QNT_TMUX).empty()) return "tmux is not installed (tools/setup.sh installs it)";
    // No status line, so the pane is the whole window; a short wait for what
    // follows an Esc; the viewer's TERM.
    const std::string configuration = s.directory + "/tmux.conf";
    std::ofstream(configuration) << "set -g default-terminal " << s.c.term << "\n"
                                 << "set -g status off\n"
                                 << "set -g escape-time 10\n";
    std::vector<std::string> arguments{"-f", configuration, "new-session", "-d", "-s", "matrix",
                                       "-x", std::to_string(s.c.columns), "-y", std::to_string(s.c.rows)};
    for (const std::string& a : pane_command(s)) arguments.push_back(a);
    const command::Result started = run(s, arguments);
    if (started.exit_code != 0) return "tmux new-session failed: " + std::to_string(started.exit_code);
    pty_run::start(s.outer, tmux_command(s, {"attach-session", "-t", "matrix"}), {"TMUX"}, s.c.rows, s.c.columns);
    if (!pty_run::wait_until(s.outer, [&] {
            return run(s, {"display-message", "-p", "-t", "matrix", "#{session_attached}"}).output == "1\n";
        }))
        return "the tmux client did not attach";
    // Should the test be killed (a ctest timeout), its client's terminal
    // closes: the session then ends too, and the viewer with it.
    run(s, {"set-option", "-g", "destroy-unattached", "on"});
    return wait_for_viewer(s);
}

void close(Session& s) {
    // The private server only: the test's sessions and nothing else.
    if (!s.directory.empty()) run(s, {"kill-server"});
}

bool catch_up(Session& s) {
    // The pane's title, set behind the viewer's bytes, changes only once tmux
    // has read them all.
    const std::string marker = "matrix-" + std::to_string(++s.markers);
    write_behind_viewer(s, "\x1b]2;" + marker + "\x1b\\");
    if (!pty_run::wait_until(s.outer, [&] {
            return run(s, {"display-message", "-p", "-t", "matrix", "#{pane_title}"}).output == marker + "\n";
        }))
        return false;
    const size_t before = s.outer.output.size();
    run(s, {"refresh-client"});
    return wait_for_quiet_client(s, before);
}

int history_size(Session& s) {
    const command::Result r = run(s, {"display-message", "-p", "-t", "matrix", "#{history_size}"});
    return r.exit_code == 0 && !r.output.empty() ? std::stoi(r.output) : -1;
}

void clear_history(Session& s) { run(s, {"clear-history", "-t", "matrix"}); }

}  // namespace session::tmux
