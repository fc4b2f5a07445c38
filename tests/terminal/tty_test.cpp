// The terminal device as others may leave it: reads that would wait under
// settings someone else made, and a size the kernel does not know.
#include "terminal/tty.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Pty {
    int master = -1, slave = -1;
    explicit Pty(int rows = 0, int columns = 0) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    }
    ~Pty() {
        close(master);
        close(slave);
    }
};

// Bytes written on the master reach the slave's side a moment later.
int waiting_bytes(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

// Reads in a child process, so that a read that waits for good is ended at
// the deadline and the test fails instead of hanging: what the read gave (-2
// when it gave nothing by the deadline), and its bytes.
ssize_t read_in_child(int fd, std::string& bytes) {
    int answer[2];
    if (pipe(answer) != 0) return -2;
    const pid_t child = fork();
    if (child == 0) {
        unsigned char buffer[1024];
        const ssize_t n = terminal::read_waiting_bytes(fd, buffer, sizeof buffer);
        if (write(answer[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n) && n > 0)
            while (write(answer[1], buffer, static_cast<size_t>(n)) < 0 && errno == EINTR) {
            }
        _exit(0);
    }
    close(answer[1]);
    ssize_t n = -2;
    pollfd answered{answer[0], POLLIN, 0};
    if (poll(&answered, 1, 10000) > 0 && read(answer[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n) && n > 0) {
        bytes.resize(static_cast<size_t>(n));
        if (read(answer[0], bytes.data(), bytes.size()) != n) bytes.clear();
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(answer[0]);
    return n;
}

TEST(Tty, ReadsWhatIsThereWhateverTheSettingsSay) {
    struct Case {
        const char* name;
        cc_t vmin, vtime;
    };
    // A read of more than there is would wait for VMIN bytes, or for good.
    for (const Case& c : {Case{"min 5", 5, 0}, Case{"min 255", 255, 0}, Case{"min 0 (the viewer's own)", 0, 0}}) {
        Pty pty;
        termios settings{};
        tcgetattr(pty.slave, &settings);
        cfmakeraw(&settings);
        settings.c_cc[VMIN] = c.vmin;
        settings.c_cc[VTIME] = c.vtime;
        tcsetattr(pty.slave, TCSANOW, &settings);
        ASSERT_EQ(write(pty.master, "abc", 3), 3);
        for (int look = 0; look < 10000 && waiting_bytes(pty.slave) < 3; ++look) usleep(1000);
        std::string bytes;
        EXPECT_EQ(read_in_child(pty.slave, bytes), 3) << c.name;
        EXPECT_EQ(bytes, "abc") << c.name;
    }
}

// Sets or unsets environment variables for the life of the object.
struct Environment {
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<std::string> unset_before;
    explicit Environment(const std::vector<std::pair<std::string, const char*>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            if (old != nullptr) {
                before.emplace_back(name, old);
            } else {
                unset_before.push_back(name);
            }
            if (value != nullptr) {
                setenv(name.c_str(), value, 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ~Environment() {
        for (const auto& [name, value] : before) setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : unset_before) unsetenv(name.c_str());
    }
};

TEST(Tty, TheSizeToDrawForWhereTheKernelHasNone) {
    struct Case {
        const char* name;
        int kernel_rows, kernel_columns;
        const char *lines, *columns;
        terminal::DrawingSize expected;
    };
    const Case cases[] = {
        {"the kernel's", 30, 100, "40", "90", {30, 100, true}},
        {"LINES and COLUMNS", 0, 0, "40", "90", {40, 90, true}},
        {"the guess", 0, 0, nullptr, nullptr, {24, 80, false}},
        {"LINES alone", 0, 0, "40", nullptr, {40, 80, false}},
        {"LINES and COLUMNS that are no numbers", 0, 0, "40x", "-3", {24, 80, false}},
    };
    for (const Case& c : cases) {
        Pty pty(c.kernel_rows, c.kernel_columns);
        Environment environment({{"LINES", c.lines}, {"COLUMNS", c.columns}});
        const terminal::DrawingSize size = terminal::drawing_size(pty.slave, 24, 80);
        EXPECT_EQ(size.rows, c.expected.rows) << c.name;
        EXPECT_EQ(size.columns, c.expected.columns) << c.name;
        EXPECT_EQ(size.known, c.expected.known) << c.name;
    }
}

}  // namespace
