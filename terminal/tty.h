#pragma once
// The terminal device: its line settings, its size, and reading and writing it.
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace terminal {

constexpr int tty_in = 0;   // standard input: keys and mouse reports
constexpr int tty_out = 1;  // standard output: the screen

// The settings the viewer runs in, made from the ones it found: no echo, no
// line editing, bytes as they come (reads never wait), no flow control, no
// CR to LF, no CR added before LF on output. Ctrl-C still interrupts (it is
// Ctrl-Break) and Ctrl-Z still suspends, as in every full-screen program;
// Ctrl-backslash arrives as a key, as it did on the PC.
termios raw_settings(const termios& found);

// The terminal's line settings, read and set; false with errno on failure. A
// signal that interrupts setting them does not make it fail.
bool read_settings(int fd, termios& settings);
bool apply_settings(int fd, int when, const termios& settings);

// Writes all the bytes, or as many as the terminal takes before it fails (a
// terminal that hung up takes none).
void write_all(int fd, const char* bytes, size_t count);

// The terminal's size; false when it cannot be had.
bool window_size(int fd, int& rows, int& columns);

// The size to draw for: the kernel's; where it has none (a serial line, or
// "stty rows 0 cols 0"), the one LINES and COLUMNS give; else the guess (the
// description's size, or the PC's own). Only the first two are known.
struct DrawingSize {
    int rows, columns;
    bool known;
};
DrawingSize drawing_size(int fd, int guessed_rows, int guessed_columns);

// Whether the settings that the viewer sets are the same in both: the modes
// and the control characters (reads wait for VMIN bytes or VTIME tenths).
bool same_modes(const termios& a, const termios& b);

// Reads the bytes the terminal has, up to `room`, and never waits for more,
// whatever the settings say (someone else may have set reads to wait for a
// number of bytes or a time). Its caller knows there are some: a hang-up
// reads 0 bytes or fails with EIO; as read() otherwise.
ssize_t read_waiting_bytes(int fd, unsigned char* buffer, size_t room);

}  // namespace terminal
