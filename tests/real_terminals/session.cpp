#include "tests/real_terminals/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/real_terminals/multiplexers.h"
#include "tests/real_terminals/viewer_process.h"

namespace session {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Until the file exists, the client's output taken in meanwhile; its text, or
// empty at the deadline.
std::string wait_for_file(Session& s, const std::string& name) {
    const std::string path = s.directory + "/" + name;
    std::string text;
    pty_run::wait_until(s.outer, [&] {
        if (!std::filesystem::exists(path)) return false;
        text = read_file(path);
        return true;
    });
    return text;
}

// A controlled launch as a main program that uses the mouse starts it, so
// that the wheel works in both launches.
std::vector<std::string> viewer_arguments(const Case& c) {
    if (c.controlled) return {"CTRL", "MOUSE"};
    return {};
}

}  // namespace

std::string name_of(const Case& c) {
    std::string name = c.host == Host::libvterm ? "libvterm" : c.host == Host::tmux ? "tmux" : "screen";
    name += std::string("_") + c.term + "_" + std::to_string(c.columns) + "x" + std::to_string(c.rows) +
            (c.controlled ? "_controlled" : "_direct");
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
}

void PrintTo(const Case& c, std::ostream* out) { *out << name_of(c); }

std::vector<std::string> viewer_environment() { return {pty_run::sanitizer_options("detect_leaks=0")}; }

std::vector<std::string> pane_command(Session& s) {
    // The pane's program notes the viewer's terminal and pid for the test,
    // and its exit status after it; then it keeps the pane open as the viewer
    // left it, where a pane whose program ended would get a line of the
    // multiplexer's own.
    const std::string script = s.directory + "/pane.sh";
    std::ofstream(script) << "dir=$1; shift\n"
                             "tty > \"$dir/tty.new\" && mv \"$dir/tty.new\" \"$dir/tty\"\n"
                             "sh -c 'echo $$ > \"$0/pid.new\" && mv \"$0/pid.new\" \"$0/pid\" && exec \"$@\"' "
                             "\"$dir\" \"$@\"\n"
                             "echo $? > \"$dir/status.new\" && mv \"$dir/status.new\" \"$dir/status\"\n"
                             "exec sleep 100000\n";
    std::vector<std::string> command{"/bin/sh", script, s.directory, QNT_VIEWER};
    for (const std::string& a : viewer_arguments(s.c)) command.push_back(a);
    return command;
}

std::string wait_for_viewer(Session& s) {
    const std::string pid = wait_for_file(s, "pid");
    if (pid.empty()) return "the viewer did not start";
    s.viewer = std::stoi(pid);
    s.viewer_tty = wait_for_file(s, "tty");
    while (!s.viewer_tty.empty() && s.viewer_tty.back() == '\n') s.viewer_tty.pop_back();
    return s.viewer_tty.empty() ? "the pane's terminal is unknown" : "";
}

void write_behind_viewer(Session& s, const std::string& bytes) {
    const int fd = ::open(s.viewer_tty.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (write(fd, bytes.data(), bytes.size()) < 0) {
        // The condition that waits for it fails at its deadline.
    }
    ::close(fd);
}

bool wait_for_quiet_client(Session& s, size_t output_before) {
    using clock = std::chrono::steady_clock;
    size_t seen = s.outer.output.size();
    clock::time_point since = clock::now();
    return pty_run::wait_until(s.outer, [&] {
        if (s.outer.output.size() != seen) {
            seen = s.outer.output.size();
            since = clock::now();
        }
        return seen > output_before && clock::now() - since >= std::chrono::milliseconds(60);
    });
}

std::string open(Session& s, const Case& c) {
    s = Session{};
    s.c = c;
    // No client yet: waits before it only wait.
    s.outer.master = s.outer.slave = -1;
    char directory[] = "/tmp/qnt-matrix-XXXXXX";
    if (mkdtemp(directory) == nullptr) return "no temporary directory";
    s.directory = directory;
    switch (c.host) {
        case Host::libvterm: {
            std::vector<std::string> argv{QNT_VIEWER};
            for (const std::string& a : viewer_arguments(c)) argv.push_back(a);
            // Its terminal closes only once it has ended: the leak checker may run.
            pty_run::start(s.outer, argv, {std::string("TERM=") + c.term}, c.rows, c.columns);
            s.viewer = s.outer.program;
            return "";
        }
        case Host::tmux: return tmux::open(s);
        case Host::screen: return screen::open(s);
    }
    return "no such terminal";
}

void close(Session& s) {
    if (s.c.host == Host::tmux) tmux::close(s);
    if (s.c.host == Host::screen) screen::close(s);
    pty_run::finish(s.outer);
    if (!s.directory.empty()) std::filesystem::remove_all(s.directory);
    s.directory.clear();
}

bool settle(Session& s, long long written_before, int timeout_ms) {
    if (!pty_run::wait_until(
            s.outer,
            [&] {
                return viewer_process::bytes_written(s.viewer) > written_before &&
                       viewer_process::waits_for_input(s.viewer);
            },
            timeout_ms))
        return false;
    switch (s.c.host) {
        case Host::libvterm: {
            // The kernel hands the viewer's bytes to the terminal's side a
            // moment after the write returned: a title written behind them
            // shows when they have all come.
            const std::string marker = "\x1b]2;matrix-" + std::to_string(++s.markers) + "\x07";
            const size_t from = s.outer.output.size();
            if (write(s.outer.slave, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) return false;
            return pty_run::wait_until(s.outer, [&] { return s.outer.output.find(marker, from) != std::string::npos; });
        }
        case Host::tmux: return tmux::catch_up(s);
        case Host::screen: return screen::catch_up(s);
    }
    return false;
}

int wait_for_end(Session& s) {
    if (s.c.host == Host::libvterm) return pty_run::wait_for_end(s.outer);
    const std::string status = wait_for_file(s, "status");
    if (status.empty()) return -1;
    // What the client shows once the multiplexer has drawn the pane's last state.
    if (s.c.host == Host::tmux) tmux::catch_up(s);
    if (s.c.host == Host::screen) screen::catch_up(s);
    return std::stoi(status);
}

int history_size(Session& s) { return s.c.host == Host::tmux ? tmux::history_size(s) : 0; }
void clear_history(Session& s) {
    if (s.c.host == Host::tmux) tmux::clear_history(s);
}

}  // namespace session
