#pragma once
// One compiled terminal description, as tic writes it into the terminfo
// database, read from its bytes: its standard booleans, numbers and strings by
// their index. Both formats are read: the legacy one (16-bit numbers) and the
// one ncurses 6 writes where a number needs more (32-bit numbers, as in
// xterm-256color). The user-defined capabilities that may follow the standard
// ones are left unread: the front end uses none.
//
// A capability absent from the description and one cancelled in it are the
// same here: absent. A file that is not such a description, or whose counts
// and offsets point outside it, is no description at all.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The index of each standard capability the front end reads, by its terminfo
// name: the order of the compiled format, which term.h's names follow too.
namespace terminfo_booleans {
constexpr int am = 1;     // auto_right_margin
constexpr int xenl = 4;   // eat_newline_glitch
constexpr int gn = 6;     // generic_type
constexpr int hc = 7;     // hard_copy
constexpr int bce = 28;   // back_color_erase
}  // namespace terminfo_booleans

namespace terminfo_numbers {
constexpr int cols = 0;     // columns
constexpr int lines = 2;    // lines
constexpr int colors = 13;  // max_colors
}  // namespace terminfo_numbers

namespace terminfo_strings {
constexpr int bel = 1;       // bell
constexpr int cr = 2;        // carriage_return
constexpr int csr = 3;       // change_scroll_region
constexpr int clear = 5;     // clear_screen
constexpr int el = 6;        // clr_eol
constexpr int ed = 7;        // clr_eos
constexpr int cmdch = 9;     // command_character
constexpr int cup = 10;      // cursor_address
constexpr int cud1 = 11;     // cursor_down
constexpr int home = 12;     // cursor_home
constexpr int civis = 13;    // cursor_invisible
constexpr int cnorm = 16;    // cursor_normal
constexpr int dl1 = 22;      // delete_line
constexpr int blink = 26;    // enter_blink_mode
constexpr int bold = 27;     // enter_bold_mode
constexpr int smcup = 28;    // enter_ca_mode
constexpr int rev = 34;      // enter_reverse_mode
constexpr int smul = 36;     // enter_underline_mode
constexpr int ech = 37;      // erase_chars
constexpr int sgr0 = 39;     // exit_attribute_mode
constexpr int rmcup = 40;    // exit_ca_mode
constexpr int il1 = 53;      // insert_line
constexpr int dl = 106;      // parm_delete_line
constexpr int indn = 109;    // parm_index
constexpr int il = 110;      // parm_insert_line
constexpr int cuf = 112;     // parm_right_cursor
constexpr int rin = 113;     // parm_rindex
constexpr int vpa = 127;     // row_address
constexpr int ind = 129;     // scroll_forward
constexpr int ri = 130;      // scroll_reverse
constexpr int kmous = 355;   // key_mouse
constexpr int setaf = 359;   // set_a_foreground
constexpr int setab = 360;   // set_a_background
}  // namespace terminfo_strings

// The largest compiled description the terminfo library reads; a longer file
// is read only this far, as there.
constexpr std::size_t largest_terminfo_entry = 32768;

// The description: its bytes and where each of its sections lies in them,
// every section checked to lie inside the bytes.
struct TerminfoEntry {
    std::string bytes;
    int boolean_count = 0, number_count = 0, string_count = 0;
    std::size_t booleans = 0, numbers = 0, strings = 0, table = 0, table_size = 0;
    std::size_t number_width = 2;  // bytes of each number: 2, or 4 in the newer format
};

// The description in `bytes`, or nothing when they hold none.
std::optional<TerminfoEntry> parse_terminfo_entry(std::string bytes);

// The names: the terminal's names, the last its long name, separated by '|'.
std::string_view terminfo_names(const TerminfoEntry& entry);

// A boolean: false when absent.
bool terminfo_flag(const TerminfoEntry& entry, int index);
// A number: -1 when absent.
int terminfo_number(const TerminfoEntry& entry, int index);
// A string, as stored (padding and parameters not filled in), or nothing
// when absent.
std::optional<std::string_view> terminfo_string(const TerminfoEntry& entry, int index);

}  // namespace terminal
