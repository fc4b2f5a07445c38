#pragma once
// A real terminal emulator (libvterm) for the tests: feed it what the front
// end writes, then read its screen back as the user would see it.
#include <vterm.h>

#include <cstdint>
#include <string>

namespace emulator {

struct Emulator {
    VTerm* vt;
    VTermScreen* screen;
    int rows, columns;
    bool altscreen;       // the alternate screen is in use
    bool cursor_visible;
    int mouse;            // VTERM_PROP_MOUSE_*: which reports the program asked for
    int bells;
    std::string replies;  // what the terminal would send back (answers to queries)
};

void open(Emulator& e, int rows, int columns);
void close(Emulator& e);
void feed(Emulator& e, const std::string& bytes);

VTermScreenCell cell(const Emulator& e, int row, int column);  // from 0
// The glyphs of a row as UTF-8, a never-written cell as a blank.
std::string row_text(const Emulator& e, int row);
VTermPos cursor(const Emulator& e);

enum class Colours { sixteen, monochrome };
// The PC attribute that shows this way: colours back into PC order, a bright
// background as bit 7; on monochrome bold, reverse and underline.
uint8_t pc_attribute(const VTermScreenCell& c, Colours colours);

// The 80 x 25 screen in the form of the golden files: 25 lines of glyphs, then
// 25 lines of attributes in hex.
std::string snapshot(const Emulator& e, Colours colours);
// The golden file in the form of snapshot, or empty when it cannot be read
// (tests/headless/golden_file.h).
std::string golden(const std::string& name);

}  // namespace emulator
