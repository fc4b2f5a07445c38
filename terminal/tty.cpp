#include "terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace terminal {

termios raw_settings(const termios& found) {
    termios t = found;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // The frame writer sends its own carriage return before a line feed; the
    // device's would only double it.
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    t.c_lflag |= ISIG;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

bool read_settings(int fd, termios& settings) { return ::tcgetattr(fd, &settings) == 0; }

bool apply_settings(int fd, int when, const termios& settings) {
    // Waiting for the output to drain can be interrupted by a signal.
    for (;;) {
        if (::tcsetattr(fd, when, &settings) == 0) return true;
        if (errno != EINTR) return false;
    }
}

void write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Someone else left the terminal non-blocking: wait until it takes more.
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, -1) < 0 && errno != EINTR) return;
            continue;
        }
        if (n <= 0) return;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

bool window_size(int fd, int& rows, int& columns) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

namespace {

// A size from the environment: a whole number from 1 to 9999, else 0.
int size_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return *end == '\0' && n >= 1 && n <= 9999 ? static_cast<int>(n) : 0;
}

}  // namespace

DrawingSize drawing_size(int fd, int guessed_rows, int guessed_columns) {
    DrawingSize size{0, 0, true};
    if (window_size(fd, size.rows, size.columns)) return size;
    size.rows = size_from_environment("LINES");
    size.columns = size_from_environment("COLUMNS");
    if (size.rows > 0 && size.columns > 0) return size;
    size.known = false;
    if (size.rows == 0) size.rows = guessed_rows;
    if (size.columns == 0) size.columns = guessed_columns;
    return size;
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

ssize_t read_waiting_bytes(int fd, unsigned char* buffer, size_t room) {
    // A read of exactly the bytes there are returns at once under any VMIN
    // and VTIME; one of more waits for VMIN bytes, or for the VTIME pause.
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 1) waiting = 1;
    return ::read(fd, buffer, room < static_cast<size_t>(waiting) ? room : static_cast<size_t>(waiting));
}

}  // namespace terminal
