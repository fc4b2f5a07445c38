#pragma once
// The terminfo library of ncurses (libtinfo), which the program does without,
// as the measure of its own reading of terminal descriptions and filling in of
// parameters. Only terminfo_library.cpp includes term.h: its capability names
// are macros that would replace ordinary names in the tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminfo_library {

// Loads the named description as the program did through the library:
// user-defined capabilities off. The size is left as the description gives it
// (the library would put the terminal's or LINES and COLUMNS there). False
// when setupterm refuses the name.
bool load(const char* name);

// The loaded description's capabilities by terminfo name: a flag as 0 or 1,
// a number or -1 when absent, a string or nothing when absent.
int flag(const char* name);
int number(const char* name);
std::optional<std::string> string(const char* name);

// tiparm with p1, p2 and the other seven parameters 0, as a string, or
// "(null)" where it gives none. The static variables are the loaded
// description's.
std::string filled(const std::string& capability, int p1, int p2);

// The index term.h's macro of that name (cursor_address, lines, ...) reads;
// -1 for a name not among those the front end uses.
int term_h_index(std::string_view macro_name);

// The name of every description installed in the machine's terminfo
// directories (/lib/terminfo, /usr/share/terminfo), each once, sorted.
std::vector<std::string> installed_descriptions();

}  // namespace terminfo_library
