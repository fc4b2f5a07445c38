/*
 * Wraps the ncurses terminfo calls for the tests. `load` replaces the current description with a
 * named one, and the getters and `filled` then read or fill in strings against that loaded
 * description, so `load` must come first. `term_h_index` works out term.h's macro indices from
 * local arrays. `installed_descriptions` lists the file names found under the system terminfo
 * directories.
 */
#include "tests/terminal/terminfo_library.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

namespace terminfo_library {

bool load(const char* name) {
    // Frees the previous description before setupterm installs a new one in cur_term, so repeated
    // loads do not pile up.
    if (cur_term != nullptr) del_curterm(cur_term);
    // Both switches must be set before setupterm reads the description: user-defined capabilities
    // stay out, and LINES and COLUMNS cannot replace the description's size.
    use_extended_names(FALSE);
    use_env(FALSE);
    int error = 0;
    // Passing &error makes setupterm report a refused name through its return value instead of
    // printing and exiting.
    return setupterm(name, 1, &error) == OK;
}

int flag(const char* name) { return tigetflag(name); }
int number(const char* name) { return tigetnum(name); }

std::optional<std::string> string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives null for an absent capability and (char*)-1 for a name that is no string
    // capability; both count as absent here.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    return std::string(value);
}

std::string filled(const std::string& capability, int p1, int p2) {
    const char* value = tiparm(capability.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0);
    // A failed tiparm returns null, which becomes the literal "(null)" the tests compare against.
    return value ? value : "(null)";
}

// term.h's macros read a capability as "CUR Strings[10]", CUR naming the
// loaded description; with CUR empty they read these arrays of the same
// names, and the element's distance from the start is the macro's index.
#undef CUR
#define CUR
namespace {
NCURSES_SBOOL Booleans[BOOLCOUNT];
short Numbers[NUMCOUNT];
char* Strings[STRCOUNT];
}  // namespace

// Each macro expands to an element of the arrays above, so subtracting the array's start gives its
// index, e.g. lines becomes Numbers[2], giving 2.
int term_h_index(std::string_view macro_name) {
    const std::pair<const char*, long> indices[] = {
        {"auto_right_margin", &auto_right_margin - Booleans},
        {"eat_newline_glitch", &eat_newline_glitch - Booleans},
        {"generic_type", &generic_type - Booleans},
        {"hard_copy", &hard_copy - Booleans},
        {"back_color_erase", &back_color_erase - Booleans},
        {"columns", &columns - Numbers},
        {"lines", &lines - Numbers},
        {"max_colors", &max_colors - Numbers},
        {"bell", &bell - Strings},
        {"carriage_return", &carriage_return - Strings},
        {"change_scroll_region", &change_scroll_region - Strings},
        {"clear_screen", &clear_screen - Strings},
        {"clr_eol", &clr_eol - Strings},
        {"clr_eos", &clr_eos - Strings},
        {"command_character", &command_character - Strings},
        {"cursor_address", &cursor_address - Strings},
        {"cursor_down", &cursor_down - Strings},
        {"cursor_home", &cursor_home - Strings},
        {"cursor_invisible", &cursor_invisible - Strings},
        {"cursor_normal", &cursor_normal - Strings},
        {"delete_line", &delete_line - Strings},
        {"enter_blink_mode", &enter_blink_mode - Strings},
        {"enter_bold_mode", &enter_bold_mode - Strings},
        {"enter_ca_mode", &enter_ca_mode - Strings},
        {"enter_reverse_mode", &enter_reverse_mode - Strings},
        {"enter_underline_mode", &enter_underline_mode - Strings},
        {"erase_chars", &erase_chars - Strings},
        {"exit_attribute_mode", &exit_attribute_mode - Strings},
        {"exit_ca_mode", &exit_ca_mode - Strings},
        {"insert_line", &insert_line - Strings},
        {"parm_delete_line", &parm_delete_line - Strings},
        {"parm_index", &parm_index - Strings},
        {"parm_insert_line", &parm_insert_line - Strings},
        {"parm_right_cursor", &parm_right_cursor - Strings},
        {"parm_rindex", &parm_rindex - Strings},
        {"row_address", &row_address - Strings},
        {"scroll_forward", &scroll_forward - Strings},
        {"scroll_reverse", &scroll_reverse - Strings},
        {"key_mouse", &key_mouse - Strings},
        {"set_a_foreground", &set_a_foreground - Strings},
        {"set_a_background", &set_a_background - Strings},
    };
    // A linear scan; any name not in the table falls through to -1.
    for (const auto& [name, index] : indices)
        if (macro_name == name) return static_cast<int>(index);
    return -1;
}

}  // namespace terminfo_library


namespace terminfo_library {

std::vector<std::string> installed_descriptions() {
    std::set<std::string> names;
    for (const char* directory : {"/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        // The error_code overload turns a missing directory into an empty iteration instead of an
        // exception.
        for (const auto& file : std::filesystem::recursive_directory_iterator(directory, error))
            if (!file.is_directory()) names.insert(file.path().filename().string());
    }
    // The set has already removed names found in both directories and sorted the rest.
    return {names.begin(), names.end()};
}

}  // namespace terminfo_library
