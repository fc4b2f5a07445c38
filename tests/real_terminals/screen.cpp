// The viewer in a GNU screen session in a private socket directory, read
// through a client attached in a pseudo-terminal. screen draws its client
// from its own copy of the window.
#include <sys/stat.h>

#include <fstream>

#include "tests/real_terminals/command.h"
#include "tests/real_terminals/multiplexers.h"

namespace session::screen {
namespace {

std::vector<std::string> environment(const Session& s) {
    std::vector<std::string> changes = viewer_environment();
    changes.push_back("SCREENDIR=" + s.directory + "/sockets");
    return changes;
}

command::Result run(const Session& s, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QNT_SCREEN, "-S", "matrix"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return command::run(argv, environment(s));
}

}  // namespace

std::string open(Session& s) {
    if (std::string(QNT_SCREEN).empty()) return "GNU screen is not installed (tools/setup.sh installs it)";
    mkdir((s.directory + "/sockets").c_str(), 0700);
    // The viewer's TERM, the alternate screen honoured, no greeting, no
    // login record (whose failure would show as a message), and the session
    // ended when its client's terminal closes (a test killed at its timeout).
    const std::string configuration = s.directory + "/screenrc";
    std::ofstream(configuration) << "startup_message off\n"
                                 << "deflogin off\n"
                                 << "autodetach off\n"
                                 << "term " << s.c.term << "\n"
                                 << "altscreen on\n"
                                 << "defutf8 on\n"
                                 << "vbell off\n";
    std::vector<std::string> argv{QNT_SCREEN, "-D", "-m", "-S", "matrix", "-c", configuration};
    for (const std::string& a : pane_command(s)) argv.push_back(a);
    s.screen_server = command::start(argv, environment(s));
    // screen makes its socket before it starts the window's program.
    std::vector<std::string> client{QNT_SCREEN, "-U", "-A", "-r", "matrix"};
    std::vector<std::string> changes = environment(s);
    changes.push_back("STY");
    bool attached = pty_run::wait_until(s.outer, [&] {
        return command::run({QNT_SCREEN, "-ls"}, environment(s)).output.find(".matrix") != std::string::npos;
    });
    if (!attached) return "the screen session did not start";
    pty_run::start(s.outer, client, changes, s.c.rows, s.c.columns);
    // screen passes the marker strings of catch_up on only to an attached
    // client: one written before the client is there is lost, and the wait
    // for it would fail at its deadline.
    bool client_attached = pty_run::wait_until(s.outer, [&] {
        return command::run({QNT_SCREEN, "-ls"}, environment(s)).output.find("(Attached)") != std::string::npos;
    });
    if (!client_attached) return "the screen client did not attach";
    return wait_for_viewer(s);
}

void close(Session& s) {
    if (s.screen_server > 0) {
        run(s, {"-X", "quit"});
        command::finish(s.screen_server);
    }
    s.screen_server = -1;
}

bool catch_up(Session& s) {
    // A string screen passes through to the terminal as it stands, behind the
    // viewer's bytes: once the client has it, screen has read and drawn all
    // before it. (A title of screen's own may show on its message line.)
    const std::string marker = "\x1b]2;matrix-" + std::to_string(++s.markers) + "\x07";
    const size_t from = s.outer.output.size();
    write_behind_viewer(s, "\x1bP" + marker + "\x1b\\");
    if (!pty_run::wait_until(s.outer, [&] { return s.outer.output.find(marker, from) != std::string::npos; }))
        return false;
    const size_t before = s.outer.output.size();
    run(s, {"-X", "redisplay"});
    return wait_for_quiet_client(s, before);
}

}  // namespace session::screen
