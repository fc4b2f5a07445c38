/*
 * Copies an emulator's screen into a Picture of plain Cells, with colours as strings, so that two
 * screens can be compared cell by cell and their differences reported. same compares every field
 * of a Cell, and differences uses it to list the cells that changed. glyph_cells, text and holds
 * read one picture for the tests' checks.
 */
#include "tests/real_terminals/picture.h"

#include <cstdio>

#include "pc/character_set.h"

namespace picture {
namespace {

std::string colour_name(const VTermColor& c, bool foreground) {
    // The default flag is tested before the index or RGB value, so a default colour reads
    // "default" whatever value it carries.
    if (c.type & (foreground ? VTERM_COLOR_DEFAULT_FG : VTERM_COLOR_DEFAULT_BG)) return "default";
    if (VTERM_COLOR_IS_INDEXED(&c)) return std::to_string(c.indexed.idx);
    // '#', six hex digits and the terminator.
    char rgb[8];
    std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
    return rgb;
}

bool same(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse && a.italic == b.italic && a.strike == b.strike && a.underline == b.underline;
}

std::string described(const Cell& c) {
    // Room for the fixed text, two colour names and all six attributes; snprintf would cut
    // anything longer.
    char text[160];
    std::snprintf(text, sizeof text, "U+%04X fg %s bg %s%s%s%s%s%s%s", static_cast<unsigned>(c.glyph), c.fg.c_str(),
                  c.bg.c_str(), c.bold ? " bold" : "", c.blink ? " blink" : "", c.reverse ? " reverse" : "",
                  c.italic ? " italic" : "", c.strike ? " strike" : "", c.underline ? " underline" : "");
    return text;
}

}  // namespace

Picture of(const emulator::Emulator& e) {
    Picture p{e.rows, e.columns, {}};
    p.cells.reserve(static_cast<size_t>(e.rows * e.columns));
    for (int row = 0; row < e.rows; ++row) {
        for (int column = 0; column < e.columns; ++column) {
            const VTermScreenCell c = emulator::cell(e, row, column);
            // A cell never written holds 0, kept as a blank so it equals a written space; only a
            // cell's first code point is kept.
            p.cells.push_back(Cell{c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]), colour_name(c.fg, true),
                                   colour_name(c.bg, false), c.attrs.bold != 0, c.attrs.blink != 0,
                                   c.attrs.reverse != 0, c.attrs.italic != 0, c.attrs.strike != 0,
                                   static_cast<int>(c.attrs.underline)});
        }
    }
    return p;
}

std::string differences(const Picture& expected, const Picture& got, int limit) {
    // Pictures of different sizes get one line, without a cell-by-cell comparison.
    if (expected.rows != got.rows || expected.columns != got.columns) return "the sizes differ\n";
    std::string report;
    int count = 0;
    for (size_t at = 0; at < expected.cells.size(); ++at) {
        if (same(expected.cells[at], got.cells[at])) continue;
        // Counting goes on past the limit for the closing line: 11 differing cells with limit 8
        // give 8 lines and "3 more cells".
        if (++count > limit) continue;
        // Cell index to row and column from 1: in 80 columns, index 85 is row 2, column 6.
        report += "row " + std::to_string(static_cast<int>(at) / expected.columns + 1) + " column " +
                  std::to_string(static_cast<int>(at) % expected.columns + 1) + ": " + described(got.cells[at]) +
                  ", not " + described(expected.cells[at]) + "\n";
    }
    if (count > limit) report += std::to_string(count - limit) + " more cells\n";
    return report;
}

int glyph_cells(const Picture& p) {
    int count = 0;
    for (const Cell& c : p.cells) count += c.glyph != U' ';
    return count;
}

std::string text(const Picture& p) {
    std::string out;
    for (size_t at = 0; at < p.cells.size(); ++at) {
        pc::append_utf8(out, p.cells[at].glyph);
        // A newline after each row's last column.
        if (static_cast<int>(at % static_cast<size_t>(p.columns)) == p.columns - 1) out += '\n';
    }
    return out;
}

// Because text ends each row with a newline, a wanted string without one is found only within a
// single row.
bool holds(const Picture& p, const std::string& wanted) { return text(p).find(wanted) != std::string::npos; }

}  // namespace picture
