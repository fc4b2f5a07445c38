/*
 * Gets the screen size by falling back in order: the kernel's window size for the terminal, then
 * positive LINES and COLUMNS, then the described size, then 24 by 80, each cut to 16 bits.
 */
#include "terminal/terminfo_screen_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace terminal {
namespace {

// A whole number as C writes one (decimal, 0x hexadecimal, 0 octal) filling
// the variable, and no larger than an int; else -1.
int number_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return -1;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 0);
    // Base 0 also takes 0x and leading-0 forms. Trailing text such as "40x", no digits, a negative
    // value or one over INT_MAX all give -1.
    if (number < 0 || end == value || *end != '\0' || number > INT_MAX) return -1;
    return static_cast<int>(number);
}

// Keeps only the low 16 bits, read as signed, so 40000 becomes -25536.
int as_16_bits(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

}  // namespace

ScreenSizeAtSetup screen_size_at_setup(int described_rows, int described_columns) {
    ScreenSizeAtSetup size{described_rows, described_columns};
    const int fd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDERR_FILENO;
    winsize window{};
    if (::isatty(fd) && ::ioctl(fd, TIOCGWINSZ, &window) >= 0) {
        size.rows = window.ws_row;
        size.columns = window.ws_col;
    }
    if (const int rows = number_from_environment("LINES"); rows > 0) size.rows = rows;
    if (const int columns = number_from_environment("COLUMNS"); columns > 0) size.columns = columns;
    // A reported window size of 0, or no terminal at all, falls back to the description here.
    if (size.rows <= 0) size.rows = described_rows;
    if (size.columns <= 0) size.columns = described_columns;
    if (size.rows <= 0) size.rows = 24;
    if (size.columns <= 0) size.columns = 80;
    return {as_16_bits(size.rows), as_16_bits(size.columns)};
}

}  // namespace terminal
