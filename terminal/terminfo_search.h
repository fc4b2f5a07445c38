#pragma once
// Finding a terminal's compiled description in the terminfo database, in the
// places and the order the terminfo library of ncurses searches them for a
// program that is not set-user-ID:
//   each directory of $TERMINFO (a list, as the library reads it too);
//   $HOME/.terminfo;
//   each directory of $TERMINFO_DIRS, an empty entry standing for the
//   system's directory (/etc/terminfo);
//   the system's list: /etc/terminfo, /lib/terminfo, /usr/share/terminfo.
// In each, the file <first character>/<name>, then <first character in
// hexadecimal>/<name> (as written where file names ignore case: 78/xterm).
// A place may also be a description written out whole (terminfo_quick_dump).
// The first description found that can be read is the one; a file there that
// holds none is passed over, as the library does. In a set-user-ID or
// set-group-ID program the environment is not consulted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminfo_entry.h"

namespace terminal {

// The system's directories, in order, as the library on this system has them
// compiled in (`infocmp -D` lists them).
extern const char* const system_terminfo_directories[3];

// Whether the terminal name may name a description: not empty, not "." or
// "..", and with no '/' (which could lead out of the database) nor ':' (which
// separates the directories of a list).
bool acceptable_terminal_name(std::string_view name);

// The places searched, in order, for the environment as it is now.
std::vector<std::string> terminfo_search_directories();

// The description of the named terminal, or nothing.
std::optional<TerminfoEntry> find_terminfo_entry(std::string_view name);

}  // namespace terminal
