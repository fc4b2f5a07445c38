// The frame writer on any sequence of video-memory frames, on several real
// terminal descriptions (with and without scrolling, with and without
// background colour erase, wrapping at once or not) and at any size, its bytes
// fed to a real terminal emulator (libvterm): after every frame the emulator
// must show exactly what video memory says, on the part of the PC screen that
// the terminal's size shows, with the cursor where the console's is; beside
// that part only blanks in the default colours; and no row may have scrolled
// up into the terminal's history.
//
// Input: the terminal, monochrome or not and how rows scrolled in are filled,
// the size, then steps: a block of rows moved up or down, a run of cells, a row
// of text, blinking on or off, the cursor, a frame shown and checked, a resize.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "terminal/capabilities.h"
#include "terminal/frame_writer.h"
#include "tests/terminal/shown_frame.h"

namespace {

const char* const terminal_names[] = {
    "xterm-256color",         // region and rows by count, background colour erase, deferred wrap
    "tmux-256color",          // no background colour erase
    "linux",                  // rows one at a time, eight colours
    "vt100",                  // a region only, no colours, no hidden cursor
    "ansi",                   // rows only, no region, wraps at once
    "rxvt-unicode-256color",  // colours by 48;5
    "screen",
    "no-such-terminal",       // the plain stand-in: no scrolling at all
};
constexpr int terminal_count = sizeof terminal_names / sizeof terminal_names[0];
terminal::Capabilities capabilities[terminal_count];

struct Input {
    const uint8_t* data;
    size_t size, at;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

int rows_of(uint8_t b) {
    static const int sizes[] = {25, 24, 30, 23, 26, 1, 12, 50};
    return b & 0x80 ? 1 + (b & 0x3F) : sizes[b % 8];
}

int columns_of(uint8_t b) {
    static const int sizes[] = {80, 100, 81, 79, 132, 1, 40, 200};
    return b & 0x80 ? 1 + (b & 0x7F) : sizes[b % 8];
}

uint16_t cell_of(uint8_t character, uint8_t attribute) { return static_cast<uint16_t>(attribute << 8 | character); }

// A row of words and blanks, like a line of a help page, from a seed.
void put_text_row(std::vector<uint16_t>& cells, int row, uint8_t seed, uint8_t attribute) {
    const int length = seed % 81;
    for (int column = 0; column < 80; ++column) {
        const int k = column * 7 + seed * 13;
        const bool blank = column >= length || k % 6 == 5;
        cells[static_cast<size_t>(row * 80 + column)] =
            cell_of(blank ? ' ' : static_cast<uint8_t>('a' + k % 26), attribute);
    }
}

// Rows top..bottom show the rows `shift` away (up when positive); rows from
// beyond the screen are new text.
void move_rows(std::vector<uint16_t>& cells, int top, int bottom, int shift, uint8_t seed) {
    const std::vector<uint16_t> before = cells;
    for (int row = top; row <= bottom; ++row) {
        const int source = row + shift;
        if (source >= 0 && source < 25) {
            std::copy(before.begin() + source * 80, before.begin() + source * 80 + 80, cells.begin() + row * 80);
        } else {
            put_text_row(cells, row, static_cast<uint8_t>(seed + row), 0x17);
        }
    }
}

struct Cursor {
    int column = 1, row = 1;
    bool visible = false;
};

void check(shown_frame::Shown& t, bool blinking, const Cursor& cursor, int frame) {
    t.show(blinking, cursor.column, cursor.row, cursor.visible);
    const std::string wrong = shown_frame::differences(t, blinking);
    if (!wrong.empty() || t.wrong_erases != 0) {
        std::fprintf(stderr, "frame %d: the terminal does not show video memory (%d wrong erases):\n%s", frame,
                     t.wrong_erases, wrong.c_str());
        std::abort();
    }
    const std::string outside = shown_frame::outside_the_screen(t);
    if (!outside.empty()) {
        std::fprintf(stderr, "frame %d: beside the PC's screen %s\n", frame, outside.c_str());
        std::abort();
    }
    if (t.forward_scrolls != 0) {
        std::fprintf(stderr, "frame %d: %d rows scrolled up into the terminal's history\n", frame,
                     t.forward_scrolls);
        std::abort();
    }
    const terminal::Layout layout = terminal::layout_of(t.screen.rows, t.screen.columns);
    const int row = cursor.row - 1 - layout.first_row, column = cursor.column - 1;
    if (cursor.visible && row >= 0 && row < layout.shown_rows && column >= 0 && column < layout.shown_columns) {
        const VTermPos at = emulator::cursor(t.screen);
        if (at.row != row || at.col != column || (!t.caps.civis.empty() && !t.screen.cursor_visible)) {
            std::fprintf(stderr, "frame %d: the cursor is at %d, %d, not %d, %d\n", frame, at.row, at.col, row,
                         column);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (int k = 0; k < terminal_count; ++k) capabilities[k] = terminal::load_capabilities(terminal_names[k]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size, 0};
    const int terminal = in.next() % terminal_count;
    const uint8_t options = in.next();
    // Monochrome on any terminal (as NO_COLOR asks), else the colours it has.
    const int colours = capabilities[terminal].colours;
    const terminal::DisplayKind kind = options % 2 || colours < 8 ? terminal::DisplayKind::monochrome
                                       : colours >= 16              ? terminal::DisplayKind::colour16
                                                                    : terminal::DisplayKind::colour8;
    // A UTF-8 locale: the emulator reads UTF-8, and the look-alikes of other
    // locales are not the glyphs the comparison expects.
    const bool utf8 = true;
    const int rows = rows_of(in.next()), columns = columns_of(in.next());
    shown_frame::Shown t(capabilities[terminal], kind, rows, columns, utf8);
    // The rows a scroll brings in: as the description says, or in the pen's
    // or the default background whatever it says, as terminals do.
    const shown_frame::RowFill fills[] = {shown_frame::RowFill::as_described, shown_frame::RowFill::pen_background,
                                          shown_frame::RowFill::default_background,
                                          shown_frame::RowFill::as_described};
    const shown_frame::RowFill chosen_fill = fills[options >> 1 & 3];
    // Where the description declares bce the terminal fills in the pen's
    // background, as it erases: the writer relies on that on a terminal as
    // wide as the PC's screen. Taken anew at every width the terminal has.
    const auto fill_at_width = [&](int width) {
        return capabilities[terminal].bce && width == terminal::pc_columns ? shown_frame::RowFill::as_described
                                                                           : chosen_fill;
    };
    t.row_fill = fill_at_width(columns);
    for (int row = 0; row < 25; ++row) put_text_row(t.cells, row, static_cast<uint8_t>(row * 3), 0x17);

    bool blinking = false;
    Cursor cursor;
    int frame = 0;
    while (in.more()) {
        switch (in.next() % 10) {
            case 0: {
                const int top = in.next() % 25, bottom = in.next() % 25;
                const int shift = static_cast<int8_t>(in.next()) % 25;
                move_rows(t.cells, std::min(top, bottom), std::max(top, bottom), shift, in.next());
                break;
            }
            case 1: {
                const int at = (in.next() << 8 | in.next()) % 2000, length = in.next() % 81;
                const uint16_t cell = cell_of(in.next(), in.next());
                for (int k = at; k < at + length && k < 2000; ++k) t.cells[static_cast<size_t>(k)] = cell;
                break;
            }
            case 2: {
                const int row = in.next() % 25;
                const uint8_t seed = in.next();
                put_text_row(t.cells, row, seed, in.next());
                break;
            }
            case 3: blinking = !blinking; break;
            case 4:
                cursor.column = in.next() % 82;
                cursor.row = in.next() % 27;
                cursor.visible = in.next() & 1;
                break;
            case 5: {
                const int new_rows = rows_of(in.next()), new_columns = columns_of(in.next());
                t.resize(new_rows, new_columns);
                t.row_fill = fill_at_width(new_columns);
                break;
            }
            default: check(t, blinking, cursor, frame++); break;
        }
    }
    check(t, blinking, cursor, frame);
    return 0;
}
