#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos.h"
#include "pc/dos_path.h"

namespace pc {
namespace {
// DOS numbers a process's handles from 5 up, after the standard devices, and
// gives each process 20 of them.
constexpr int first_handle = 5;
constexpr int handle_count = 15;
// The host's file behind each handle, -1 for a free one: at power-on all free.
struct OpenFiles {
    int host_fds[handle_count] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
OpenFiles open_files;

int* slot_of(int16_t handle) {
    int i = handle - first_handle;
    if (i < 0 || i >= handle_count || open_files.host_fds[i] < 0) return nullptr;
    return &open_files.host_fds[i];
}

// Opens the host file without ever waiting: a FIFO would wait in open for a
// writer, a terminal or another device for a line typed on it. Only a regular
// file counts as a file; anything else is closed again and fails the attempt,
// as a missing file does. Never the controlling terminal, never inherited by a
// child.
int open_regular_file(const char* host_path, int flags) {
    // A created file is readable and writable by its owner and readable by others,
    // never executable.
    int fd = ::open(host_path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so the file reads
    // as a plain blocking file would.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}
}  // namespace

int16_t dos_open(const char* dos_path, int mode) {
    int flags;
    if (mode == 1)
        flags = O_RDONLY;
    else if (mode == 2)
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else
        return -1;
    int i = 0;
    while (i < handle_count && open_files.host_fds[i] >= 0) ++i;
    if (i == handle_count) return -1;
    int fd = open_regular_file(host_path_of(dos_path).c_str(), flags);
    if (fd < 0) return -1;
    open_files.host_fds[i] = fd;
    return static_cast<int16_t>(first_handle + i);
}

int32_t dos_read(int16_t handle, uint8_t* buffer, uint16_t count) {
    int* fd = slot_of(handle);
    if (!fd) return -1;
    ssize_t total = 0;
    // A read of a file gives what was asked for unless the file ends; the host may
    // hand it over in pieces.
    while (total < count) {
        ssize_t n = ::read(*fd, buffer + total, count - static_cast<size_t>(total));
        if (n < 0) return total > 0 ? static_cast<int32_t>(total) : -1;
        if (n == 0) break;
        total += n;
    }
    return static_cast<int32_t>(total);
}

void dos_close(int16_t handle) {
    int* fd = slot_of(handle);
    if (!fd) return;
    ::close(*fd);
    *fd = -1;
}

void reset_dos_files_for_tests() {
    for (const int fd : open_files.host_fds)
        if (fd >= 0) ::close(fd);
    open_files = OpenFiles{};
}

}  // namespace pc
