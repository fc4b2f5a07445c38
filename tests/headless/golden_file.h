#pragma once
// The golden screens, tests/golden/<name>.txt. Tests compare a screen as text:
// 25 lines of glyphs (UTF-8) and 25 lines of attributes, two hex digits a cell
// (what headless::screen_snapshot and emulator::snapshot give). A golden file
// keeps the glyph lines as they are, and shows each attribute as one letter in
// the column of its cell, with a legend of the letters that names their colours:
//
//   25 lines of glyphs
//   25 lines of attribute letters, one a cell, lined up with the glyphs above
//   A 97 light grey on light blue
//   B 9E yellow on light blue
//
// Letters go to the attributes in the order they first stand on the screen, row
// by row. Bit 7 is named as a bright background, as the viewer shows it.
#include <string>

namespace golden {

// The golden file of that name in the compared form, or empty when it is
// missing or not in the file's form. A file that holds the attributes in hex,
// as the compared form does, is read as it is (QNT_UPDATE_GOLDEN rewrites it in
// letters): so a golden file written in that form on another branch still
// compares.
std::string read(const std::string& name);

// Whether QNT_UPDATE_GOLDEN asks to rewrite the golden file of that name: "1"
// for the golden files of every test that runs, or a list of names separated
// by commas ("menu_colour,pager_page_colour") for those alone.
bool update_wanted(const std::string& name);

// Writes the screen (in the compared form) as the golden file of that name,
// unless the file holds it already in the letter form. Returns the file's path
// when it was written, an empty string when it was left as it was; a screen that
// cannot be written (a malformed one, more than 62 attributes) fails the test.
std::string update(const std::string& name, const std::string& screen);

// "97 light grey on light blue": an attribute as the legend shows it.
std::string attribute_name(int attribute);

// The compared form as a golden file, and back; empty for text not in the form.
std::string file_form(const std::string& screen);
std::string compared_form(const std::string& file);

}  // namespace golden
