#pragma once
// The size a terminal description reports (its lines and cols) once the
// terminfo library has set it up for the terminal on standard output: the
// library puts the size it derives there, and the front end has always read
// it so. The terminal's own size (standard output's, or standard error's when
// standard output is no terminal); LINES and COLUMNS over it; where neither
// gives one, the description's; where that has none, 24 x 80. Each is kept in
// 16 bits, as the library's programs see it (so a LINES of 70000 reads 4464).
namespace terminal {

struct ScreenSizeAtSetup {
    int rows, columns;
};

// described_rows and described_columns: the description's lines and cols, -1
// where it has none.
ScreenSizeAtSetup screen_size_at_setup(int described_rows, int described_columns);

}  // namespace terminal
