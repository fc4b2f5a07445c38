#pragma once
// The terminal device: its line settings, its size, and writing to it.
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

}  // namespace terminal
