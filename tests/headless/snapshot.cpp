/*
 * Reads the colour text screen from video memory, where each cell holds the character in its low
 * byte and the attribute in its high byte. screen_snapshot turns the screen into glyph rows
 * followed by hex attribute rows. expect_screen_matches compares that text with a golden file, or
 * rewrites the file when asked, and reports the first rows that differ. The accessors take a
 * 1-based column and row.
 */
#include "tests/headless/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "pc/character_set.h"
#include "pc/video_memory.h"
#include "tests/headless/golden_file.h"

namespace headless {
namespace {

// Converts a 1-based position to a cell index, so column 1, row 2 is cell 80.
uint16_t cell(int column, int row) {
    return pc::peek_cell(pc::colour_segment,
                         static_cast<unsigned>((row - 1) * pc::screen_columns + column - 1));
}

// getline drops the final newline, so a trailing newline gives no empty last element.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where two rows of attributes in hex first differ, with the attributes named.
std::string first_attribute_difference(const std::string& expected, const std::string& actual) {
    // Steps two hex digits at a time, up to the shorter row, so a difference at characters 4 and 5
    // reports column 3; it returns empty when no pair differs.
    for (size_t at = 0; at + 1 < std::min(expected.size(), actual.size()); at += 2) {
        if (expected.compare(at, 2, actual, at, 2) == 0) continue;
        const int want = std::stoi(expected.substr(at, 2), nullptr, 16), got = std::stoi(actual.substr(at, 2), nullptr, 16);
        return "  from column " + std::to_string(at / 2 + 1) + ": expected " + golden::attribute_name(want) +
               ", actual " + golden::attribute_name(got) + '\n';
    }
    return std::string();
}

}  // namespace

std::string screen_snapshot() {
    std::string out;
    for (int row = 1; row <= pc::screen_rows; ++row) {
        for (int column = 1; column <= pc::screen_columns; ++column)
            pc::append_utf8(out, pc::glyph_of(static_cast<uint8_t>(cell(column, row))));
        out += '\n';
    }
    // Two hex digits plus the terminating null that snprintf writes.
    char hex[3];
    for (int row = 1; row <= pc::screen_rows; ++row) {
        for (int column = 1; column <= pc::screen_columns; ++column) {
            std::snprintf(hex, sizeof hex, "%02X", cell(column, row) >> 8);
            out += hex;
        }
        out += '\n';
    }
    return out;
}

void expect_screen_matches(const std::string& golden_name) {
    const std::string actual = screen_snapshot();
    if (golden::update_wanted(golden_name)) {
        const std::string written = golden::update(golden_name, actual);
        if (!written.empty()) std::printf("rewrote %s\n", written.c_str());
        return;
    }
    const std::string expected = golden::read(golden_name);
    // An empty read covers both a missing file and a malformed one, so the failure prints the
    // screen in file form.
    if (expected.empty()) {
        ADD_FAILURE() << "no golden file " << golden_name << " in tests/golden, or not in its form "
                      << "(QNT_UPDATE_GOLDEN=" << golden_name << " writes it); screen:\n"
                      << golden::file_form(actual);
        return;
    }
    if (expected == actual) return;
    std::vector<std::string> want = lines_of(expected), got = lines_of(actual);
    std::ostringstream report;
    int shown = 0;
    // Reports at most six differing lines, and a line missing on either side compares as empty.
    for (size_t i = 0; i < std::max(want.size(), got.size()) && shown < 6; ++i) {
        std::string w = i < want.size() ? want[i] : "", g = i < got.size() ? got[i] : "";
        if (w == g) continue;
        ++shown;
        const char* kind = i < 25 ? "glyph row" : "attribute row";
        report << kind << ' ' << (i % 25) + 1 << "\n  expected: " << w << "\n  actual:   " << g << '\n';
        if (i >= 25) report << first_attribute_difference(w, g);
    }
    ADD_FAILURE() << "screen differs from golden file " << golden_name << ":\n"
                  << report.str() << "the screen as a golden file (QNT_UPDATE_GOLDEN=" << golden_name
                  << " writes it):\n"
                  << golden::file_form(actual);
}

uint8_t char_at(int column, int row) { return static_cast<uint8_t>(cell(column, row)); }
uint8_t attr_at(int column, int row) { return static_cast<uint8_t>(cell(column, row) >> 8); }

// Reads consecutive cells, so a length past column 80 continues into the next row.
std::string text_at(int column, int row, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        unsigned index = static_cast<unsigned>((row - 1) * pc::screen_columns + column - 1 + i);
        out += static_cast<char>(pc::peek_cell(pc::colour_segment, index));
    }
    return out;
}

}  // namespace headless
