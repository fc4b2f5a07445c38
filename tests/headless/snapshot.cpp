#include "tests/headless/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "pc/character_set.h"
#include "pc/video_memory.h"

namespace headless {
namespace {

uint16_t cell(int column, int row) {
    return pc::peek_cell(pc::colour_segment,
                         static_cast<unsigned>((row - 1) * pc::screen_columns + column - 1));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::string screen_snapshot() {
    std::string out;
    for (int row = 1; row <= pc::screen_rows; ++row) {
        for (int column = 1; column <= pc::screen_columns; ++column)
            pc::append_utf8(out, pc::glyph_of(static_cast<uint8_t>(cell(column, row))));
        out += '\n';
    }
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
    const std::string path = std::string(QNT_GOLDEN_DIR) + "/" + golden_name + ".txt";
    const std::string actual = screen_snapshot();
    const char* update = std::getenv("QNT_UPDATE_GOLDEN");
    if (update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no golden file " << path << " (QNT_UPDATE_GOLDEN=1 writes it); screen:\n"
                      << actual;
        return;
    }
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    std::vector<std::string> want = lines_of(expected.str()), got = lines_of(actual);
    std::ostringstream report;
    int shown = 0;
    for (size_t i = 0; i < std::max(want.size(), got.size()) && shown < 6; ++i) {
        std::string w = i < want.size() ? want[i] : "", g = i < got.size() ? got[i] : "";
        if (w == g) continue;
        ++shown;
        const char* kind = i < 25 ? "glyph row" : "attribute row";
        report << kind << ' ' << (i % 25) + 1 << "\n  expected: " << w << "\n  actual:   " << g << '\n';
    }
    ADD_FAILURE() << "screen differs from " << path << ":\n" << report.str();
}

uint8_t char_at(int column, int row) { return static_cast<uint8_t>(cell(column, row)); }
uint8_t attr_at(int column, int row) { return static_cast<uint8_t>(cell(column, row) >> 8); }

std::string text_at(int column, int row, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        unsigned index = static_cast<unsigned>((row - 1) * pc::screen_columns + column - 1 + i);
        out += static_cast<char>(pc::peek_cell(pc::colour_segment, index));
    }
    return out;
}

}  // namespace headless
