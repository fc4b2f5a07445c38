// The bytes the front end sends for a screen, shown on a real terminal
// emulator and read back.
#include "terminal/frame_writer.h"

#include <gtest/gtest.h>

#include "pc/character_set.h"
#include "tests/terminal/emulator.h"
#include "tests/terminal/shown_frame.h"

namespace {

using emulator::Colours;
using terminal::DisplayKind;

using shown_frame::cells_of_golden;
using shown_frame::shown;
using shown_frame::Shown;

TEST(FrameWriter, EveryCodeShowsAsItsGlyph) {
    Shown t("xterm-256color", DisplayKind::colour16);
    for (int code = 0; code < 256; ++code) t.put(code, static_cast<uint8_t>(code), 0x07);
    t.show();
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(shown(t.screen, code / 80, code % 80), pc::glyph_of(static_cast<uint8_t>(code))) << code;
}

TEST(FrameWriter, EveryAttributeShowsInItsColours) {
    // Plain "xterm" says 8 colours, but the terminals that call themselves so
    // all have 16.
    for (const char* term : {"xterm-256color", "tmux-256color", "rxvt-unicode-256color", "xterm", "xterm-color"}) {
        Shown t(term, DisplayKind::colour16);
        EXPECT_GE(t.caps.colours, 16) << term;
        for (int a = 0; a < 256; ++a) t.put(a * 3, 'x', static_cast<uint8_t>(a));
        t.show();
        for (int a = 0; a < 256; ++a)
            EXPECT_EQ(emulator::pc_attribute(emulator::cell(t.screen, a * 3 / 80, a * 3 % 80), Colours::sixteen), a)
                << term << " attribute " << a;
    }
}

TEST(FrameWriter, BitSevenBlinksInBlinkMode) {
    Shown t("xterm-256color", DisplayKind::colour16);
    t.put(0, 'b', 0x9E);
    t.show(true);
    VTermScreenCell c = emulator::cell(t.screen, 0, 0);
    EXPECT_TRUE(c.attrs.blink);
    EXPECT_EQ(c.bg.indexed.idx, 4);  // blue, not light blue
    t.show(false);  // bright backgrounds again: the cell is drawn anew
    c = emulator::cell(t.screen, 0, 0);
    EXPECT_FALSE(c.attrs.blink);
    EXPECT_EQ(c.bg.indexed.idx, 12);
}

TEST(FrameWriter, MonochromeShowsBoldReverseAndNormal) {
    Shown t("xterm-256color", DisplayKind::monochrome);
    t.put(0, 'n', 0x07);
    t.put(1, 'b', 0x0F);
    t.put(2, 'r', 0x70);
    t.put(3, 'u', 0x01);
    t.show();
    const uint8_t expected[] = {0x07, 0x0F, 0x70, 0x01};
    for (int i = 0; i < 4; ++i) {
        VTermScreenCell c = emulator::cell(t.screen, 0, i);
        EXPECT_EQ(emulator::pc_attribute(c, Colours::monochrome), expected[i]) << i;
        EXPECT_TRUE(c.fg.type & VTERM_COLOR_DEFAULT_FG) << "no colour on a monochrome display";
    }
}

TEST(FrameWriter, EightColourTerminalsGetTheNearestColours) {
    Shown t("ansi", DisplayKind::colour8);
    EXPECT_EQ(t.caps.colours, 8);
    t.put(0, 'y', 0x9E);  // yellow on light blue
    t.show();
    VTermScreenCell c = emulator::cell(t.screen, 0, 0);
    EXPECT_EQ(c.fg.indexed.idx, 3);
    EXPECT_TRUE(c.attrs.bold);
    EXPECT_EQ(c.bg.indexed.idx, 4);
}

TEST(FrameWriter, TheMenuInUnderTwoKilobytesAndExactlyAsInVideoMemory) {
    // Terminals with and without background colour erase, and the plain ANSI
    // stand-in for an unknown TERM.
    for (const char* term : {"xterm-256color", "tmux-256color", "linux", "no-such-terminal"}) {
        const bool sixteen = terminal::load_capabilities(term).colours >= 16;
        Shown t(term, sixteen ? DisplayKind::colour16 : DisplayKind::colour8);
        std::string golden = emulator::golden("menu_colour");
        ASSERT_FALSE(golden.empty());
        t.cells = cells_of_golden(golden);
        std::string bytes = t.show(false, 46, 20, true);
        if (sixteen) {
            EXPECT_EQ(emulator::snapshot(t.screen, Colours::sixteen), golden) << term;
        } else {
            // Eight colours cannot tell every attribute apart; every glyph must be there.
            std::string glyph_rows;
            for (int row = 0; row < 25; ++row) glyph_rows += emulator::row_text(t.screen, row) + "\n";
            EXPECT_EQ(glyph_rows, golden.substr(0, glyph_rows.size())) << term;
        }
        if (std::string(term) == "xterm-256color") {
            EXPECT_LT(bytes.size(), 2048u) << term;
        }
        EXPECT_EQ(emulator::cursor(t.screen).row, 19) << term;
        EXPECT_EQ(emulator::cursor(t.screen).col, 45) << term;
        EXPECT_TRUE(t.screen.cursor_visible) << term;
    }
}

TEST(FrameWriter, OnlyChangedCellsAreSent) {
    Shown t("xterm-256color", DisplayKind::colour16);
    t.cells = cells_of_golden(emulator::golden("menu_colour"));
    t.show(false, 46, 20, true);
    EXPECT_EQ(t.show(false, 46, 20, true), "") << "nothing changed, nothing sent";
    t.put(5 * 80 + 30, 'Z', 0x4E);
    std::string bytes = t.show(false, 46, 20, true);
    EXPECT_LT(bytes.size(), 60u);
    EXPECT_EQ(shown(t.screen, 5, 30), U'Z');
    EXPECT_EQ(emulator::pc_attribute(emulator::cell(t.screen, 5, 30), Colours::sixteen), 0x4E);
    EXPECT_EQ(emulator::cursor(t.screen).row, 19);
    EXPECT_EQ(emulator::cursor(t.screen).col, 45);
}

TEST(FrameWriter, CursorFollowsTheConsoleCursorAndItsShape) {
    Shown t("xterm-256color", DisplayKind::colour16);
    t.show(false, 10, 3, true);
    EXPECT_TRUE(t.screen.cursor_visible);
    EXPECT_EQ(emulator::cursor(t.screen).row, 2);
    EXPECT_EQ(emulator::cursor(t.screen).col, 9);
    t.show(false, 10, 3, false);
    EXPECT_FALSE(t.screen.cursor_visible);
}

TEST(FrameWriter, ANonUtf8LocaleGetsAsciiLineDrawing) {
    Shown t("xterm-256color", DisplayKind::colour16, 25, 80, false);
    const uint8_t frame[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC4, 0xB3, 0xDB, 0x18, 'k'};
    for (int i = 0; i < 9; ++i) t.put(i, frame[i], 0x1F);
    t.show();
    EXPECT_EQ(emulator::row_text(t.screen, 0).substr(0, 9), "+=+|-|#^k");
}

TEST(FrameWriter, ASmallerTerminalShowsWhatFitsAndANotice) {
    Shown t("xterm-256color", DisplayKind::colour16, 20, 60);
    t.cells = cells_of_golden(emulator::golden("menu_colour"));
    t.show(false, 46, 20, true);
    EXPECT_NE(emulator::row_text(t.screen, 19).find("The help needs 80 x 24"), std::string::npos)
        << emulator::row_text(t.screen, 19);
    EXPECT_NE(emulator::row_text(t.screen, 0).find("Quentara"), std::string::npos);
    EXPECT_NE(emulator::row_text(t.screen, 15).find("(L)  Quit"), std::string::npos);
    EXPECT_FALSE(t.screen.cursor_visible) << "the console cursor is on a row that is not shown";

    // Grown to full size, the whole screen comes back.
    vterm_set_size(t.screen.vt, 25, 80);
    t.screen.rows = 25;
    t.screen.columns = 80;
    std::string out;
    terminal::reset_frame(*t.state, t.settings, 25, 80, out);
    emulator::feed(t.screen, out);
    t.show(false, 46, 20, true);
    EXPECT_EQ(emulator::snapshot(t.screen, Colours::sixteen), emulator::golden("menu_colour"));
}

TEST(FrameWriter, TheLastCellDoesNotScrollATerminalThatWrapsAtOnce) {
    // The emulator holds the wrap back, as most terminals do: a character sent
    // after a frame that wrote the last cell scrolls it, one sent after a frame
    // that stopped before it does not.
    struct Case {
        const char* name;
        DisplayKind kind;
        const char* row_end;  // the last cells of the last row
    };
    const Case cases[] = {
        {"a character", DisplayKind::colour8, "abcE"},
        {"blanks after a character", DisplayKind::monochrome, "ab  "},
        {"blanks after a character, 8 colours", DisplayKind::colour8, "abc "},
    };
    for (const Case& c : cases) {
        Shown t("no-such-terminal", c.kind);  // automatic margins, no deferred wrap
        t.put(0, 'T', 0x07);
        for (int k = 0; k < 4; ++k) t.put(1996 + k, static_cast<uint8_t>(c.row_end[k]), 0x07);
        std::string bytes = t.show();
        EXPECT_EQ(bytes.find('E'), std::string::npos) << c.name << ": the last cell would scroll the screen";
        emulator::feed(t.screen, "Z");
        EXPECT_EQ(shown(t.screen, 0, 0), U'T') << c.name;
    }
}

// The writer looks only at the rows the PC stored into since the last frame
// (and those the picture does not know): on a terminal of 25 rows and on one
// of 24, where the PC's row r is the terminal's row r - 1, the rows written
// are drawn, in the same bytes as when every row is looked at.
TEST(FrameWriter, TheRowsWrittenSinceTheLastFrameAreDrawn) {
    for (int rows : {25, 24}) {
        Shown marked("xterm-256color", DisplayKind::colour16, rows);
        Shown whole("xterm-256color", DisplayKind::colour16, rows);
        for (Shown* t : {&marked, &whole}) {
            for (int i = 0; i < 2000; ++i) t->put(i, static_cast<uint8_t>('a' + i % 26), 0x17);
            t->show();
        }
        // PC rows 5 and 24 (from 0) change; row 5 moves nothing.
        for (Shown* t : {&marked, &whole}) {
            for (int column = 10; column < 30; ++column) t->put(5 * 80 + column, '#', 0x4E);
            t->put(24 * 80 + 3, '%', 0x1F);
        }
        const std::string bytes = marked.show(false, 1, 1, false, (1u << 5) | (1u << 24));
        EXPECT_EQ(bytes, whole.show()) << rows << " rows";
        const int first_row = rows == 24 ? 1 : 0;
        EXPECT_EQ(shown(marked.screen, 5 - first_row, 10), U'#') << rows << " rows";
        EXPECT_EQ(shown(marked.screen, 24 - first_row, 3), U'%') << rows << " rows";
        // Nothing written: nothing to send.
        EXPECT_EQ(marked.show(false, 1, 1, false, 0), "") << rows << " rows";
    }
}

// One line down on a page in colour, as the pager moves: a row deleted at the
// top, one inserted at the bottom, and the new row's text alone. The terminal
// declares bce and is as wide as the PC's screen, so the inserted row is blank
// in the pen set before the move and needs no erase after its text. The
// second row is reached from home by a line feed; after deleting a row the
// cursor is in the first column, so the next row is reached by its row alone.
TEST(FrameWriter, OneLineDownOnABceTerminalIsTheMoveAndTheNewText) {
    Shown t("xterm-256color", DisplayKind::colour16);
    const auto put_text = [&t](int row, const std::string& text) {
        for (int column = 0; column < 80; ++column)
            t.put(row * 80 + column, column < static_cast<int>(text.size()) ? text[column] : ' ', 0x17);
    };
    for (int row = 0; row < 25; ++row) put_text(row, "line " + std::to_string(row));
    t.show();
    for (int row = 1; row < 23; ++row) put_text(row, "line " + std::to_string(row + 1));
    put_text(23, "a new line  with two blanks");
    const std::string bytes = t.show();
    EXPECT_EQ(bytes, "\x1b[H\n\x1b[M\x1b[24d\x1b[La new line  with two blanks");
    for (int row = 1; row < 24; ++row) EXPECT_EQ(shown(t.screen, row, 0), row < 23 ? U'l' : U'a') << row;
    for (int column = 27; column < 80; ++column)
        EXPECT_EQ(emulator::pc_attribute(emulator::cell(t.screen, 23, column), Colours::sixteen), 0x17) << column;
}

}  // namespace
