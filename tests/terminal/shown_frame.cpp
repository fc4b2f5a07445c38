/*
 * Shows the frame writer's bytes on a libvterm emulator so that tests can compare what a terminal
 * would display with PC video memory. A Shown holds the capabilities, the writer's settings and
 * state, the emulator and 2000 cells of video memory: put stores into the cells, show runs the
 * writer over them, and every byte reaches the emulator through feed. feed splits the stream at
 * scrolls and erases, adjusting how scrolled-in rows are filled and counting forward_scrolls and
 * wrong_erases. outside_the_screen and differences then read the emulator back, and
 * cells_of_golden turns a text picture into cells to compare with.
 */
#include "tests/terminal/shown_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/character_set.h"
#include "terminal/glyph_text.h"

namespace shown_frame {

Shown::Shown(const char* term, terminal::DisplayKind kind, int rows, int columns, bool utf8)
    : Shown(terminal::load_capabilities(term), kind, rows, columns, utf8) {}

Shown::Shown(const terminal::Capabilities& capabilities, terminal::DisplayKind kind, int rows, int columns,
             bool utf8) {
    caps = capabilities;
    // settings keeps a pointer to this object's own caps, so caps is assigned first.
    settings = terminal::FrameSettings{&caps, kind, false, utf8};
    emulator::open(screen, rows, columns);
    std::string out;
    // The writer's opening bytes go through feed like any frame, so erases and scrolls in them are
    // counted too.
    terminal::reset_frame(*state, settings, rows, columns, out);
    feed(out);
}

Shown::~Shown() { emulator::close(screen); }

std::string Shown::show(bool blinking, int cursor_column, int cursor_row, bool cursor, uint32_t written_rows) {
    std::string out;
    // The cells are handed over by pointer. The default written_rows of ~0u marks every row as
    // written.
    terminal::write_frame(*state, settings,
                          terminal::PcScreen{cells.data(), blinking, cursor_column, cursor_row, cursor, written_rows},
                          out);
    feed(out);
    return out;
}

namespace {

// The length of an erase in the row (the terminal's el, or ECMA-48 ECH) at `at`, else 0.
size_t erase_at(const std::string& bytes, size_t at, const std::string& el) {
    // The terminal's own el is tried first. Otherwise ECH is accepted only with at least one
    // digit: "\x1b[12X" at `at` gives 5, while "\x1b[X" gives 0.
    if (!el.empty() && bytes.compare(at, el.size(), el) == 0) return el.size();
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    return end > at + 2 && end < bytes.size() && bytes[end] == 'X' ? end + 1 - at : 0;
}

// The length of a sequence that may scroll rows in at `at` (a line feed at the
// bottom of the scrolling region, reverse index, insert or delete rows, scroll
// by n), else 0.
size_t scroll_at(const std::string& bytes, size_t at, const terminal::Capabilities& caps) {
    // The described sequences are matched before the generic ones, so an ind or ri that is itself
    // a plain "\n" or a CSI is taken whole.
    for (const std::string* s : {&caps.ind, &caps.ri, &caps.il1, &caps.dl1})
        if (!s->empty() && bytes.compare(at, s->size(), *s) == 0) return s->size();
    // Any line feed counts, because only the cursor afterwards tells whether it scrolled.
    if (bytes[at] == '\n') return 1;
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    // Here the count may be left out: "\x1b[L" gives 3 and "\x1b[3S" gives 4 (L and M insert or
    // delete rows, S and T scroll).
    return end < bytes.size() && std::strchr("LMST", bytes[end]) != nullptr ? end + 1 - at : 0;
}

// The SGR that sets this background again.
std::string background_sgr(const VTermColor& c) {
    // Default and RGB backgrounds both give 49. Indexes 0..7 give 40+i, 8..15 give 100+i-8 (12
    // gives "\x1b[104m"), and higher ones give 48;5;n.
    if (c.type & VTERM_COLOR_DEFAULT_BG || !VTERM_COLOR_IS_INDEXED(&c)) return "\x1b[49m";
    const int index = c.indexed.idx;
    if (index < 8) return "\x1b[" + std::to_string(40 + index) + "m";
    if (index < 16) return "\x1b[" + std::to_string(100 + index - 8) + "m";
    return "\x1b[48;5;" + std::to_string(index) + "m";
}

}  // namespace

void Shown::feed(const std::string& bytes) {
    // from is the first byte not yet fed. Bytes between sequences of interest are fed in one piece
    // when the next such sequence is found.
    size_t from = 0;
    VTermState* state = vterm_obtain_state(screen.vt);
    // libvterm scrolls rows in in the pen's background; for the default one,
    // the background is set to it around the scroll.
    const bool default_fill =
        row_fill == RowFill::default_background || (row_fill == RowFill::as_described && !caps.bce);
    for (size_t at = 0; at < bytes.size(); ++at) {
        const size_t scroll = scroll_at(bytes, at, caps);
        if (scroll > 0) {
            // The bytes before the scroll are fed on their own first, so the cursor row read next
            // is the one from just before the scroll.
            emulator::feed(screen, bytes.substr(from, at - from));
            const int row_before = emulator::cursor(screen).row;
            if (default_fill) {
                VTermValue bg{};
                vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
                // The pen background is read before the scroll and set again after it, so the
                // bytes that follow draw in the colours the writer meant.
                emulator::feed(screen, "\x1b[49m" + bytes.substr(at, scroll) + background_sgr(bg.color));
            } else {
                emulator::feed(screen, bytes.substr(at, scroll));
            }
            // A line feed that leaves the cursor on its row scrolled the rows
            // above it up; so does a scroll by a count.
            const bool index = bytes.compare(at, scroll, "\n") == 0 ||
                               (!caps.ind.empty() && bytes.compare(at, scroll, caps.ind) == 0);
            // Only a line feed or ind that left the cursor on its row, or a CSI n S, counts, and
            // only once per sequence, whatever n is. Reverse index, inserts, deletes and T are
            // never counted.
            if ((index && emulator::cursor(screen).row == row_before) ||
                (bytes[at] == '\x1b' && bytes[at + scroll - 1] == 'S'))
                ++forward_scrolls;
            // With the loop's own ++at, scanning resumes just past the sequence.
            at += scroll - 1;
            from = at + 1;
            continue;
        }
        const size_t length = erase_at(bytes, at, caps.el);
        if (length == 0) continue;
        // The bytes before the erase are fed first, so the pen attributes read next are those in
        // force when the erase runs. The erase itself goes out with the next piece.
        emulator::feed(screen, bytes.substr(from, at - from));
        from = at;
        VTermValue bg{}, reverse{};
        vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
        vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &reverse);
        // Without bce a coloured background is not painted by an erase. A reversed pen is wrong
        // either way.
        if ((!caps.bce && !(bg.color.type & VTERM_COLOR_DEFAULT_BG)) || reverse.boolean) ++wrong_erases;
        at += length - 1;
    }
    emulator::feed(screen, bytes.substr(from));
}

void Shown::resize(int rows, int columns) {
    // The emulator struct's rows and columns are updated as well, because outside_the_screen and
    // differences read them.
    vterm_set_size(screen.vt, rows, columns);
    screen.rows = rows;
    screen.columns = columns;
    std::string out;
    terminal::reset_frame(*state, settings, rows, columns, out);
    feed(out);
}

void Shown::put(int index, uint8_t character, uint8_t attribute) {
    // The character goes in the low byte and the attribute in the high byte: put(81, 'A', 0x1E)
    // stores 0x1E41 in row 1, column 1 (from 0).
    cells[static_cast<size_t>(index)] = static_cast<uint16_t>(attribute << 8 | character);
}

std::string outside_the_screen(const Shown& t) {
    const terminal::Layout layout = terminal::layout_of(t.screen.rows, t.screen.columns);
    // When the terminal is too small, the notice occupies the screen and nothing here is checked.
    if (layout.notice_row >= 0) return "";  // a terminal too small: the notice is there
    for (int row = 0; row < t.screen.rows; ++row)
        for (int column = row < layout.shown_rows ? layout.shown_columns : 0; column < t.screen.columns; ++column) {
            const VTermScreenCell c = emulator::cell(t.screen, row, column);
            if (!(c.bg.type & VTERM_COLOR_DEFAULT_BG) || shown(t.screen, row, column) != U' ')
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       " is not a blank in the default colours";
        }
    return "";
}

char32_t shown(const emulator::Emulator& e, int row, int column) {
    uint32_t c = emulator::cell(e, row, column).chars[0];
    // libvterm reports a never-written cell as character 0.
    return c == 0 ? U' ' : c;
}

std::vector<uint16_t> cells_of_golden(const std::string& text) {
    std::vector<uint16_t> cells(2000, 0);
    size_t at = 0;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            auto b = static_cast<uint8_t>(text[at]);
            char32_t cp = b;
            // Lead bytes below 80h stand alone, those below E0h start two bytes and the rest start
            // three. E2 96 91, for instance, gives 2, then 96h, then 2591h.
            int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            if (length > 1) cp = b & (length == 2 ? 0x1F : 0x0F);
            for (int k = 1; k < length; ++k) cp = cp << 6 | (static_cast<uint8_t>(text[at + k]) & 0x3F);
            at += static_cast<size_t>(length);
            // Only the low byte of the PC code is kept; the attribute is ORed in below.
            cells[static_cast<size_t>(row * 80 + column)] = static_cast<uint16_t>(pc::code_of_glyph(cp) & 0xFF);
        }
        ++at;  // newline
    }
    // The second half has 25 lines of 80 two-digit hex attributes; the ++at in the header skips
    // each line's newline.
    for (int row = 0; row < 25; ++row, ++at)
        for (int column = 0; column < 80; ++column, at += 2)
            cells[static_cast<size_t>(row * 80 + column)] |=
                static_cast<uint16_t>(std::stoi(text.substr(at, 2), nullptr, 16) << 8);
    return cells;
}

namespace {

// "default" or the colour number.
std::string colour_text(const VTermColor& c, bool foreground) {
    if (c.type & (foreground ? VTERM_COLOR_DEFAULT_FG : VTERM_COLOR_DEFAULT_BG)) return "default";
    if (!VTERM_COLOR_IS_INDEXED(&c)) return "rgb";
    return std::to_string(c.indexed.idx);
}

// -1 for the default, the colour number, or -2 for a colour by RGB.
int colour_number(const VTermColor& c, bool foreground) {
    if (c.type & (foreground ? VTERM_COLOR_DEFAULT_FG : VTERM_COLOR_DEFAULT_BG)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;
    return c.indexed.idx;
}

std::string look_text(char32_t glyph, const std::string& fg, const std::string& bg, bool bold, bool blink,
                      bool reverse, bool underline) {
    char text[96];
    std::snprintf(text, sizeof text, "U+%04X fg %s bg %s%s%s%s%s", static_cast<unsigned>(glyph), fg.c_str(),
                  bg.c_str(), bold ? " bold" : "", blink ? " blink" : "", reverse ? " reverse" : "",
                  underline ? " underline" : "");
    return text;
}

}  // namespace

std::string differences(const Shown& t, bool blinking) {
    const terminal::LookOptions options{t.settings.kind, blinking, t.settings.blink_is_bright_bg};
    const terminal::Layout layout = terminal::layout_of(t.screen.rows, t.screen.columns);
    std::string report;
    int reported = 0;
    for (int row = 0; row < layout.shown_rows; ++row) {
        for (int column = 0; column < layout.shown_columns; ++column) {
            // A terminal that wraps at once would scroll: its last cell is never written.
            if (t.caps.am && !t.caps.xenl && row == t.screen.rows - 1 && column == t.screen.columns - 1) continue;
            // Video memory is always 80 cells wide, and the shown rows begin at layout.first_row
            // of it.
            const uint16_t cell = t.cells[static_cast<size_t>((row + layout.first_row) * 80 + column)];
            const terminal::CellLook look = terminal::look_of(static_cast<uint8_t>(cell >> 8), options);
            const auto code = static_cast<uint8_t>(cell & 0xFF);
            // A hidden cell or a blank code is expected to show as a space, whatever its code is.
            const char32_t glyph = look.hidden || terminal::blank_code(code) ? U' ' : pc::glyph_of(code);
            const VTermScreenCell c = emulator::cell(t.screen, row, column);
            const char32_t got_glyph = c.chars[0] == 0 ? U' ' : c.chars[0];
            // Colours are compared as numbers, with -1 for default and -2 for RGB, so a default
            // colour and index 0 never pass for each other.
            if (got_glyph == glyph && colour_number(c.fg, true) == look.fg && colour_number(c.bg, false) == look.bg &&
                c.attrs.bold == look.bold && c.attrs.blink == look.blink && c.attrs.reverse == look.reverse &&
                (c.attrs.underline != 0) == look.underline)
                continue;
            const std::string fg = look.fg < 0 ? "default" : std::to_string(look.fg);
            const std::string bg = look.bg < 0 ? "default" : std::to_string(look.bg);
            const std::string expected =
                look_text(glyph, fg, bg, look.bold, look.blink, look.reverse, look.underline);
            const std::string got = look_text(got_glyph, colour_text(c.fg, true), colour_text(c.bg, false),
                                              c.attrs.bold, c.attrs.blink, c.attrs.reverse, c.attrs.underline != 0);
            // Every mismatch is counted, but only the first five are written out: with 8
            // mismatches the report has five lines and then "3 more".
            if (++reported <= 5)
                report += "row " + std::to_string(row) + " column " + std::to_string(column) + ": " + got +
                          ", not " + expected + "\n";
        }
    }
    if (reported > 5) report += std::to_string(reported - 5) + " more\n";
    return report;
}

}  // namespace shown_frame
