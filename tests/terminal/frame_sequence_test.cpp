// Sequences of screens shown through the frame writer on a real terminal
// emulator, each compared cell by cell with video memory: the writer takes
// shortcuts (relative moves, erasing, cells it leaves alone) that are right
// only if it knows where the terminal's cursor is and what its pen is.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "pc/character_set.h"
#include "tests/terminal/shown_frame.h"

namespace {

using shown_frame::Shown;
using terminal::DisplayKind;

struct Terminal {
    const char* term;
    DisplayKind kind;
    bool long_strings = false;  // its strings with parameters do not fit the writer's tables
};

const Terminal terminals[] = {
    {"xterm-256color", DisplayKind::colour16},         // erases in the background colour, deferred wrap
    {"tmux-256color", DisplayKind::colour16},          // erases in the default colours only, no ech
    {"rxvt-unicode-256color", DisplayKind::colour16},  // colours by 48;5
    {"linux", DisplayKind::colour8},
    {"no-such-terminal", DisplayKind::colour8},  // the plain stand-in: wraps at once, no ech
    {"xterm-256color", DisplayKind::monochrome},
    {"no-such-terminal", DisplayKind::monochrome},  // erases in the default colours, which are all it uses
    {"xterm-256color", DisplayKind::colour16, true},
};

// Makes the strings with parameters longer with a sequence that terminals ignore.
void lengthen(terminal::Capabilities& caps) {
    const std::string ignored = "\x1b[?9999l\x1b[?9999l";
    for (std::string* s : {&caps.cup, &caps.cuf, &caps.ech, &caps.setaf, &caps.setab}) *s = ignored + *s;
}

uint16_t cell_of(uint8_t character, uint8_t attribute) { return static_cast<uint16_t>(attribute << 8 | character); }

// A line of the made-up help document: a heading rule across the screen, an
// empty line, or words of varying length; blanks to the end of the row.
void put_line(std::vector<uint16_t>& cells, int row, int line) {
    uint16_t* at = cells.data() + row * 80;
    for (int column = 0; column < 80; ++column) at[column] = cell_of(' ', 0x17);
    if (line % 9 == 0) {
        const std::string heading = "\xC4\xC4\xC4 Heading " + std::to_string(line) + " ";
        for (int column = 0; column < 80; ++column)
            at[column] = cell_of(
                column < static_cast<int>(heading.size()) ? static_cast<uint8_t>(heading[column]) : 0xC4, 0x17);
        return;
    }
    if (line % 9 == 5) return;
    const int length = 20 + (line * 37) % 60;
    for (int column = 0; column < length; ++column) {
        const int k = column + line * 7;
        const bool space = k % 6 == 5 || k % 11 == 3;
        at[column] = cell_of(space ? ' ' : static_cast<uint8_t>('a' + (k * 13 + line) % 26),
                             line % 4 == 1 ? 0x1F : 0x17);
    }
}

// The pager's screen with the lines from `first` on: a title row, 23 rows of
// text, a row of keys.
void put_page(std::vector<uint16_t>& cells, int first) {
    const std::string title = " QUENTARA 5.0 help";
    for (int column = 0; column < 80; ++column)
        cells[static_cast<size_t>(column)] =
            cell_of(column < static_cast<int>(title.size()) ? static_cast<uint8_t>(title[column]) : ' ', 0x9E);
    for (int row = 1; row < 24; ++row) put_line(cells, row, first + row - 1);
    const std::string keys = "    \x18 \x19    PgUp PgDn    Home End    ALT-S F3";
    for (int column = 0; column < 80; ++column)
        cells[static_cast<size_t>(24 * 80 + column)] =
            cell_of(column < static_cast<int>(keys.size()) ? static_cast<uint8_t>(keys[column]) : ' ', 0x97);
}

uint32_t next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// One random change to the screen: a row of text, a cell, a run of blanks,
// cells at the right margin, a row copied to another.
void mutate(std::vector<uint16_t>& cells, uint32_t& seed) {
    static const uint8_t attributes[] = {0x17, 0x1F, 0x70, 0x9E, 0x07, 0x00, 0x01, 0x4E, 0x97, 0x0F};
    static const uint8_t characters[] = {'a', 'Q', ' ', ' ', ' ', 0xC4, 0xB3, 0x01, 0xFF, 0x00, '~', 0xDB};
    auto attribute = [&] { return attributes[next(seed) % sizeof attributes]; };
    auto character = [&] { return characters[next(seed) % sizeof characters]; };
    const int row = static_cast<int>(next(seed) % 25);
    uint16_t* at = cells.data() + row * 80;
    switch (next(seed) % 5) {
        case 0: {
            const uint8_t a = attribute(), tail = next(seed) % 2 ? a : attribute();
            const int length = static_cast<int>(next(seed) % 81);
            for (int column = 0; column < 80; ++column)
                at[column] = column < length ? cell_of(character(), a) : cell_of(' ', tail);
            break;
        }
        case 1: at[next(seed) % 80] = cell_of(character(), attribute()); break;
        case 2: {
            const int start = static_cast<int>(next(seed) % 80), length = 1 + static_cast<int>(next(seed) % 40);
            const uint8_t a = attribute();
            for (int column = start; column < 80 && column < start + length; ++column) at[column] = cell_of(' ', a);
            break;
        }
        case 3: {
            const int length = 1 + static_cast<int>(next(seed) % 4);
            for (int column = 80 - length; column < 80; ++column) at[column] = cell_of(character(), attribute());
            break;
        }
        default: {
            const int to = static_cast<int>(next(seed) % 25);
            std::copy(at, at + 80, cells.data() + to * 80);
        }
    }
}

struct Step {
    bool blinking = false;
    int cursor_column = 1, cursor_row = 1;
    bool cursor = false;
};

void expect_shown(Shown& t, const Step& step, const std::string& what) {
    t.show(step.blinking, step.cursor_column, step.cursor_row, step.cursor);
    EXPECT_EQ(shown_frame::differences(t, step.blinking), "") << what;
    EXPECT_EQ(t.wrong_erases, 0) << what;
    if (!t.caps.civis.empty()) {  // vt100 cannot hide it
        EXPECT_EQ(t.screen.cursor_visible, step.cursor) << what;
    }
    if (step.cursor) {
        EXPECT_EQ(emulator::cursor(t.screen).row, step.cursor_row - 1) << what;
        EXPECT_EQ(emulator::cursor(t.screen).col, step.cursor_column - 1) << what;
    }
}

TEST(FrameSequence, EveryScreenOfASequenceShowsAsInVideoMemory) {
    for (const Terminal& terminal : terminals) {
        SCOPED_TRACE(std::string(terminal.term) + (terminal.kind == DisplayKind::monochrome ? " monochrome" : "") +
                     (terminal.long_strings ? " long strings" : ""));
        Shown t(terminal.term, terminal.kind);
        if (terminal.long_strings) lengthen(t.caps);
        t.cells = shown_frame::cells_of_golden(emulator::golden("menu_colour"));
        expect_shown(t, Step{false, 46, 20, true}, "the menu, drawn whole");
        t.cells = shown_frame::cells_of_golden(emulator::golden("pager_page_colour"));
        expect_shown(t, Step{}, "a pager page over the menu");
        for (int first : {0, 23, 46, 161, 184}) {
            put_page(t.cells, first);
            expect_shown(t, Step{}, "the page from line " + std::to_string(first));
        }
        t.put(10 * 80 + 40, 'Z', 0x4E);
        expect_shown(t, Step{false, 41, 11, true}, "one cell");

        // The right margin: the cursor waits there to wrap (or has wrapped).
        t.put(5 * 80 + 79, 'R', 0x1F);
        t.put(6 * 80 + 0, 'S', 0x1F);
        t.put(6 * 80 + 3, 'T', 0x17);
        t.put(7 * 80 + 79, 'U', 0x70);
        t.put(9 * 80 + 2, 'V', 0x70);
        t.put(11 * 80 + 79, 'W', 0x17);
        t.put(11 * 80 + 78, 'w', 0x17);
        t.put(24 * 80 + 79, 'X', 0x4E);
        expect_shown(t, Step{false, 80, 25, true}, "cells in the last column");
        t.put(24 * 80 + 77, 'x', 0x07);
        t.put(24 * 80 + 78, ' ', 0x07);
        t.put(24 * 80 + 79, ' ', 0x07);
        expect_shown(t, Step{}, "blanks to the last cell");
        t.put(12 * 80 + 79, ' ', 0x17);
        t.put(12 * 80 + 1, 'Y', 0x17);
        expect_shown(t, Step{}, "a blank in the last column, then a cell further on");

        put_page(t.cells, 46);
        expect_shown(t, Step{true}, "blinking");
        expect_shown(t, Step{false}, "bright backgrounds again");

        uint32_t seed = 12345;
        for (int step = 0; step < 60; ++step) {
            const int changes = 1 + static_cast<int>(next(seed) % 6);
            for (int k = 0; k < changes; ++k) mutate(t.cells, seed);
            Step s;
            s.blinking = next(seed) % 9 == 0;
            s.cursor = next(seed) % 3 == 0;
            s.cursor_column = 1 + static_cast<int>(next(seed) % 80);
            s.cursor_row = 1 + static_cast<int>(next(seed) % 25);
            expect_shown(t, s, "random step " + std::to_string(step));
        }
    }
}

// The glyph bytes of a row up to its last cell that is not a blank.
size_t text_bytes(const std::vector<uint16_t>& cells, int row) {
    int end = 80;
    while (end > 0 && (cells[static_cast<size_t>(row * 80 + end - 1)] & 0xFF) == ' ') --end;
    std::string text;
    for (int column = 0; column < end; ++column)
        pc::append_utf8(text, pc::glyph_of(static_cast<uint8_t>(cells[static_cast<size_t>(row * 80 + column)])));
    return text.size();
}

TEST(FrameSequence, APageOfTextTakesLittleMoreThanItsText) {
    // A terminal that erases in the background colour needs no blanks after
    // the text, a carriage return and a line feed take the cursor to the next
    // row, and the colours change only where the text's do.
    Shown t("xterm-256color", DisplayKind::colour16);
    put_page(t.cells, 0);
    t.show();
    for (int first : {23, 46, 69, 92}) {
        put_page(t.cells, first);
        size_t text = 0, colour_changes = 0;
        for (int row = 1; row < 24; ++row) {
            text += text_bytes(t.cells, row);
            const uint16_t first = t.cells[static_cast<size_t>(row * 80)];
            colour_changes += first >> 8 != t.cells[static_cast<size_t>(row * 80 - 80)] >> 8;
        }
        const size_t bytes = t.show().size();
        EXPECT_LE(bytes, text + 23 * 5 + colour_changes * 6 + 8) << "page from line " << first << ": " << text
                                                                  << " bytes of text";
        EXPECT_EQ(shown_frame::differences(t, false), "");
    }
}

TEST(FrameSequence, AWiderTerminalKeepsItsOwnColoursBesideTheScreen) {
    // Erasing to the end of a row would paint past the PC's 80 columns.
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        Shown t(term, DisplayKind::colour16, 30, 100);
        put_page(t.cells, 0);
        t.show();
        put_page(t.cells, 23);
        t.show();
        EXPECT_EQ(shown_frame::differences(t, false), "") << term;
        for (int row = 0; row < 30; ++row)
            for (int column = 80; column < 100; ++column) {
                const VTermScreenCell c = emulator::cell(t.screen, row, column);
                EXPECT_TRUE(c.bg.type & VTERM_COLOR_DEFAULT_BG) << term << " row " << row << " column " << column;
                EXPECT_EQ(shown_frame::shown(t.screen, row, column), U' ') << term;
            }
    }
}

}  // namespace

// What the rows of a screen show: a line of the made-up document, or (-1) the
// pager's title or status bar.
struct Rows {
    int line[25];
};

void put_rows(std::vector<uint16_t>& cells, const Rows& rows) {
    put_page(cells, 0);
    for (int row = 0; row < 25; ++row)
        if (rows.line[row] >= 0) put_line(cells, row, rows.line[row]);
}

// The scrolling region the bytes leave set: "" when it is the whole screen (or
// never set), else the last one.
std::string region_left(const std::string& bytes, int rows) {
    std::string left;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
        size_t end = at + 2;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
            ++end;
        if (end < bytes.size() && bytes[end] == 'r') {
            const std::string region = bytes.substr(at + 2, end - at - 2);
            left = region == "1;" + std::to_string(rows) || region.empty() ? "" : region;
        }
    }
    return left;
}

TEST(FrameSequence, RowsThatMovedAreScrolledAndTheScreenShowsAsInVideoMemory) {
    using shown_frame::RowFill;
    struct Case {
        const char* term;
        DisplayKind kind;
        int rows, columns;
        RowFill fill = RowFill::as_described;
    };
    const Case cases[] = {
        {"xterm-256color", DisplayKind::colour16, 25, 80},   // region or rows, by count; erases in colour
        {"tmux-256color", DisplayKind::colour16, 25, 80},    // new rows come in in the default colours
        {"linux", DisplayKind::colour8, 25, 80},             // one row at a time forward and reverse
        {"vt100", DisplayKind::monochrome, 25, 80},          // a region only, no rows inserted or deleted
        {"ansi", DisplayKind::colour8, 25, 80},              // rows only, no region; wraps at once
        {"no-such-terminal", DisplayKind::colour8, 25, 80},  // no scrolling at all: rows written again
        {"xterm-256color", DisplayKind::colour16, 24, 80},   // the PC's rows 2..25
        {"xterm-256color", DisplayKind::colour16, 30, 100},  // rows and columns beside and below the PC's
        {"tmux-256color", DisplayKind::colour16, 30, 100},
        {"ansi", DisplayKind::colour8, 30, 100},
        // Terminals whose description lacks bce fill rows brought in by a
        // scroll in the pen's background or the default one, whichever they
        // like. Where it declares bce they fill in the pen's background, as
        // they erase (filling in the default one would break the description's
        // promise, which erasing relies on too): so on terminals as wide as the
        // PC's screen bce descriptions are shown as described. Wider, the
        // writer relies on neither fill, and both are tried.
        {"tmux-256color", DisplayKind::colour16, 25, 80, RowFill::pen_background},
        {"tmux-256color", DisplayKind::colour16, 30, 100, RowFill::pen_background},
        {"screen-256color", DisplayKind::colour16, 25, 120, RowFill::pen_background},
        {"xterm-256color", DisplayKind::colour16, 30, 100, RowFill::default_background},
        {"linux", DisplayKind::colour8, 30, 100, RowFill::default_background},
        {"ansi", DisplayKind::colour8, 30, 100, RowFill::pen_background},
        {"vt100", DisplayKind::monochrome, 30, 100, RowFill::pen_background},
        {"xterm-256color", DisplayKind::monochrome, 30, 100, RowFill::default_background},
    };
    // Each step shows lines from `first` on rows top..bottom, the other rows as
    // they were, and, where edited is not -1, a line never seen on that row.
    struct Move {
        const char* name;
        int top, bottom, first;
        int edited = -1;
    };
    const Move moves[] = {
        {"a page", 1, 23, 40},
        {"one line down", 1, 23, 41},
        {"one line up", 1, 23, 40},
        {"three lines down", 1, 23, 43},
        {"three lines up", 1, 23, 40},
        {"a block in the middle two rows up", 6, 15, 47},
        {"that block a row down", 6, 15, 46},
        {"one line down with a changed row inside", 1, 23, 41, 12},
        {"seven lines up", 1, 23, 34},
        {"a block at the top a row down", 1, 8, 33},
        {"lines on every row", 0, 24, 100},
        {"every row one line down", 0, 24, 101},
        {"every row one line up", 0, 24, 100},
        {"every row two lines up, the last row changed", 0, 24, 98, 24},
    };
    for (const Case& c : cases) {
        const std::string terminal_name =
            std::string(c.term) + (c.kind == DisplayKind::monochrome ? " monochrome " : " ") +
            std::to_string(c.columns) + " x " + std::to_string(c.rows) +
            (c.fill == RowFill::pen_background       ? ", rows filled in the pen's background"
             : c.fill == RowFill::default_background ? ", rows filled in the default background"
                                                     : "");
        SCOPED_TRACE(terminal_name);
        Shown t(c.term, c.kind, c.rows, c.columns);
        t.row_fill = c.fill;
        // Rows move up by deleting rows only: scrolled off the top of a
        // region they would go into the terminal's history. Down by a region or
        // by inserting rows.
        const bool scrolls_up = !t.caps.dl1.empty() || !t.caps.dl.empty();
        const bool scrolls_down = !t.caps.csr.empty() || !t.caps.il1.empty() || !t.caps.il.empty();
        Rows rows{};
        for (int row = 0; row < 25; ++row) rows.line[row] = row == 0 || row == 24 ? -1 : row;
        put_rows(t.cells, rows);
        expect_shown(t, Step{}, "the first page");
        int unseen = 1000;
        for (const Move& step : moves) {
            for (int row = step.top; row <= step.bottom; ++row) rows.line[row] = step.first + row - step.top;
            if (step.edited >= 0) rows.line[step.edited] = unseen++;
            put_rows(t.cells, rows);
            t.forward_scrolls = 0;
            const std::string bytes = t.show();
            expect_shown(t, Step{}, step.name);
            EXPECT_EQ(shown_frame::outside_the_screen(t), "") << step.name;
            EXPECT_EQ(t.forward_scrolls, 0) << step.name << ": rows scrolled up into the terminal's history";
            EXPECT_EQ(region_left(bytes, c.rows), "") << step.name << ": the scrolling region is left set";
            if (std::string(step.name) == "one line down" || std::string(step.name) == "one line up") {
                // The one new row's text, moves and colours; far from a page.
                const bool down = step.name[9] == 'd';
                const int new_row = down ? 23 : 1;
                // On a terminal wider than the PC's screen the pen is the default
                // one while the row comes in, and set again for its text.
                const size_t most = text_bytes(t.cells, new_row) + 48 + (c.columns > 80 ? 16 : 0);
                if (down ? scrolls_up : scrolls_down) {
                    EXPECT_LE(bytes.size(), most) << step.name;
                } else {
                    EXPECT_GT(bytes.size(), most) << step.name << ": a terminal without scrolling rewrites the rows";
                }
            }
        }
        if (t.caps.am && !t.caps.xenl && c.columns == 80) {
            // What a character after the frame does: the last cell was not written.
            const char32_t top_left = shown_frame::shown(t.screen, 0, 0);
            emulator::feed(t.screen, "Z");
            EXPECT_EQ(shown_frame::shown(t.screen, 0, 0), top_left) << "the screen scrolled";
        }
    }
}
