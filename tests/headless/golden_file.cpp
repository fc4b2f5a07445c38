/*
 * Converts screens between the compared form (25 glyph lines, then 25 lines of two hex digits a
 * cell) and the golden file's letter form, and reads and rewrites golden files. file_form gives
 * each attribute a letter in the order it is first met and appends a legend. compared_form takes
 * either that letter form or a file already in hex, and turns the letters back into hex through
 * the legend. read goes through compared_form; update goes through file_form and writes only when
 * the file's bytes differ.
 */
#include "tests/headless/golden_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace golden {
namespace {

constexpr int rows = 25;
constexpr int columns = 80;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 62 letters: sizeof counts the terminating NUL, which is not a letter.
constexpr size_t letter_count = sizeof letters - 1;

// The PC's colours in their order, as the attribute's four-bit numbers.
constexpr const char* colour_names[16] = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};

std::string path_of(const std::string& name) { return std::string(QNT_GOLDEN_DIR) + "/" + name + ".txt"; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', and a text ending in '\n' adds no empty last line, so a well-formed
    // screen gives exactly 50 entries.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Only uppercase hex digits count: "9e" gives -1, so file_form and compared_form return empty for
// lowercase attributes.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The attribute of two hex digits, or -1.
int attribute_of_hex(const std::string& line, size_t at) {
    // Reads line[at + 1], so callers check the line's length first: a hex row of exactly 160
    // characters, or a legend entry of at least 4.
    const int high = hex_digit(line[at]), low = hex_digit(line[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

std::string hex_of(int attribute) {
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[attribute >> 4 & 0x0F], digits[attribute & 0x0F]};
}


std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string attribute_name(int attribute) {
    // The low nibble is the foreground and the high nibble the background, so bit 7 picks a light
    // background: 0x97 gives "97 light grey on light blue".
    return hex_of(attribute) + ' ' + colour_names[attribute & 0x0F] + " on " + colour_names[attribute >> 4 & 0x0F];
}

std::string file_form(const std::string& screen) {
    const std::vector<std::string> lines = lines_of(screen);
    // Exactly 50 lines, or the screen is not in the compared form.
    if (lines.size() != 2 * rows) return std::string();
    std::string file, letter_rows, legend;
    // Maps each attribute 0 to 255 to its letter's index, -1 until the attribute is first seen.
    int letter_of[256];
    std::fill(std::begin(letter_of), std::end(letter_of), -1);
    size_t letters_used = 0;
    for (int row = 0; row < rows; ++row) {
        file += lines[row] + '\n';
        const std::string& hex = lines[rows + row];
        if (hex.size() != 2 * columns) return std::string();
        for (size_t at = 0; at < hex.size(); at += 2) {
            const int attribute = attribute_of_hex(hex, at);
            if (attribute < 0) return std::string();
            if (letter_of[attribute] < 0) {
                // A 63rd distinct attribute has no letter left, so the screen cannot be written.
                if (letters_used == letter_count) return std::string();
                letter_of[attribute] = static_cast<int>(letters_used++);
                legend += std::string(1, letters[letter_of[attribute]]) + ' ' + attribute_name(attribute) + '\n';
            }
            letter_rows += letters[letter_of[attribute]];
        }
        letter_rows += '\n';
    }
    // The glyph rows, the letter rows and then the legend, each line ended by '\n'.
    return file + letter_rows + legend;
}

std::string compared_form(const std::string& file) {
    const std::vector<std::string> lines = lines_of(file);
    // Fewer than 50 lines can hold neither form; any line past the 50th is a legend entry.
    if (lines.size() < 2 * rows) return std::string();
    std::string screen;
    for (int row = 0; row < rows; ++row) screen += lines[row] + '\n';
    // Attributes in hex, two digits a cell, with no legend: the compared form.
    if (lines.size() == 2 * rows && lines[rows].size() == 2 * columns) {
        for (int row = rows; row < 2 * rows; ++row) {
            if (lines[row].size() != 2 * columns) return std::string();
            for (size_t at = 0; at < lines[row].size(); at += 2)
                if (attribute_of_hex(lines[row], at) < 0) return std::string();
            screen += lines[row] + '\n';
        }
        return screen;
    }
    // "A 97 light grey on light blue": the letter, its attribute, its colours.
    std::map<char, std::string> hex_of_letter;
    for (size_t k = 2 * rows; k < lines.size(); ++k) {
        const std::string& entry = lines[k];
        // Only the letter, the space and the two hex digits are checked; the colour names after
        // them are ignored. A letter listed twice keeps its last attribute.
        if (entry.size() < 4 || entry[1] != ' ' || attribute_of_hex(entry, 2) < 0) return std::string();
        hex_of_letter[entry[0]] = entry.substr(2, 2);
    }
    for (int row = rows; row < 2 * rows; ++row) {
        // Each letter row must be exactly 80 letters; a letter missing from the legend makes the
        // whole result empty.
        if (lines[row].size() != columns) return std::string();
        for (const char letter : lines[row]) {
            const auto hex = hex_of_letter.find(letter);
            if (hex == hex_of_letter.end()) return std::string();
            screen += hex->second;
        }
        screen += '\n';
    }
    return screen;
}

std::string read(const std::string& name) { return compared_form(read_file(path_of(name))); }

bool update_wanted(const std::string& name) {
    const char* setting = std::getenv("QNT_UPDATE_GOLDEN");
    // Unset or empty asks for no update.
    if (!setting || !*setting) return false;
    const std::string names = setting;
    if (names == "1") return true;
    std::istringstream list(names);
    // Each comma-separated name must match exactly; spaces around it are not trimmed.
    for (std::string listed; std::getline(list, listed, ',');)
        if (listed == name) return true;
    return false;
}

std::string update(const std::string& name, const std::string& screen) {
    const std::string path = path_of(name);
    const std::string file = file_form(screen);
    if (file.empty()) {
        ADD_FAILURE() << "the screen cannot be written as golden file " << path << ":\n" << screen;
        return std::string();
    }
    // The comparison is with the letter form, so a file holding the same screen in hex is still
    // rewritten in letters.
    if (read_file(path) == file) return std::string();
    std::ofstream out(path, std::ios::binary);
    out << file;
    out.close();
    // The stream's state after close shows a failure to open as well as a failure to write.
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
        return std::string();
    }
    return path;
}

}  // namespace golden
