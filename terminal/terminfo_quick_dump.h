#pragma once
// A compiled description written out in a place of the search list itself,
// as ncurses' terminfo library takes one there (`infocmp -Q1` or `-Q2` write
// it): "hex:" and the description's bytes in hexadecimal, or "b64:" and them
// in base64. It serves for a terminal that one of its names names.
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminfo_entry.h"

namespace terminal {

// Whether the place is written as such a description (its first four
// characters).
bool is_quick_dump(std::string_view place);

// The description the place holds, if it holds one whose names include
// `name`.
std::optional<TerminfoEntry> quick_dump_entry(std::string_view place, std::string_view name);

}  // namespace terminal
