#pragma once
// The frame writer's bytes shown on a real terminal emulator (libvterm), for
// the tests of the frame writer: a PC screen, the writer's state for one
// terminal, and the emulator that the bytes are fed to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/frame_writer.h"
#include "tests/terminal/emulator.h"

namespace shown_frame {

// How the emulator fills the rows that a scroll, an inserted or a deleted row
// brings in: as the description says (in the pen's background where it
// declares bce, else in the default one), or always in one of the two, as
// terminals do whatever their description says (tmux and xterm in the pen's,
// GNU screen and kitty as described).
enum class RowFill { as_described, pen_background, default_background };

struct Shown {
    terminal::Capabilities caps;
    terminal::FrameSettings settings;
    std::unique_ptr<terminal::FrameState> state = std::make_unique<terminal::FrameState>();
    emulator::Emulator screen{};
    std::vector<uint16_t> cells = std::vector<uint16_t>(2000, 0x0720);
    // Erases the terminal would not show as the writer meant: in a background
    // colour where erasing paints the default one (no bce), or in reverse
    // video (erasing paints the background, not reversed).
    int wrong_erases = 0;
    RowFill row_fill = RowFill::as_described;
    // Scrolls that moved rows up off the top of the screen or of a scrolling
    // region: a terminal keeps such rows in its history, even from a region
    // that does not start at the top (tmux on the main screen).
    int forward_scrolls = 0;

    Shown(const char* term, terminal::DisplayKind kind, int rows = 25, int columns = 80, bool utf8 = true);
    // With capabilities loaded before.
    Shown(const terminal::Capabilities& capabilities, terminal::DisplayKind kind, int rows, int columns, bool utf8);
    ~Shown();
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    // Sends the frame to the emulator; the bytes it took. written_rows: the
    // PC's rows stored into since the last frame (all, unless told).
    std::string show(bool blinking = false, int cursor_column = 1, int cursor_row = 1, bool cursor = false,
                     uint32_t written_rows = ~0u);
    void put(int index, uint8_t character, uint8_t attribute);
    // Feeds the bytes to the emulator, counting wrong_erases.
    void feed(const std::string& bytes);
    // The terminal was resized to rows x columns: the writer starts anew.
    void resize(int rows, int columns);
};

// The first cell right of or below the part of the PC's screen that the
// terminal shows which is not a blank in the default colours, or "": the
// terminal's own cells there stay as they were.
std::string outside_the_screen(const Shown& t);

// What the emulator shows at a cell, a never-written cell as a blank.
char32_t shown(const emulator::Emulator& e, int row, int column);

// A golden picture (25 lines of glyphs, 25 of attributes in hex) as video memory.
std::vector<uint16_t> cells_of_golden(const std::string& text);

// The cells of the emulator that do not look as video memory says they must
// (glyph, colours, bold, blink, reverse, underline), one line each, at most a
// few; empty when every cell is right.
std::string differences(const Shown& t, bool blinking);

}  // namespace shown_frame
