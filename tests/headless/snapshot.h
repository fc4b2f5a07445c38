#pragma once
// The screen as text, for comparing with golden files: 25 lines of glyphs (UTF-8)
// and then 25 lines of attributes, two hex digits a cell, so that a diff shows
// what moved. golden_file.h has the golden files' own form and QNT_UPDATE_GOLDEN,
// which rewrites them from the screens of the tests that run.
#include <cstdint>
#include <string>

namespace headless {

std::string screen_snapshot();

// Compares the screen with tests/golden/<name>.txt; a failure names the first rows
// that differ. Where QNT_UPDATE_GOLDEN asks for it, writes the screen to that
// file instead, when it differs, and says so on standard output.
void expect_screen_matches(const std::string& golden_name);

// Single cells and row text, column 1..80 and row 1..25.
uint8_t char_at(int column, int row);
uint8_t attr_at(int column, int row);
// The characters of a row from a column, as raw bytes.
std::string text_at(int column, int row, int length);

}  // namespace headless
