#include "terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace terminal
