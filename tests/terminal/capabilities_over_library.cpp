// The front end's load_capabilities and with_parameters as they were while
// they took every string from the terminfo library, kept unchanged but for
// their namespace as the measure of the ones that read the database
// themselves. (The comments are those of that time.)
#include "tests/terminal/capabilities_over_library.h"

#include <cstring>

// ncurses' terminfo layer only: the screen layer of the library would take the
// alternate screen as soon as it starts and gives no way to leave the last frame
// on the main screen, and its picture of the screen goes stale as soon as anyone
// else writes to the terminal. The front end keeps its own picture instead
// (frame_writer) and asks terminfo for the strings.
//
// Only this file may include term.h: it defines every capability's name as a
// macro (columns, lines, clear_screen, bell, ...) that would silently replace
// ordinary names of the program in any file that includes it. curses.h only
// for use_extended_names, which the terminfo layer has too; nothing of the
// screen layer is called.
#include <curses.h>
#include <term.h>

#include "terminal/plain_parameters.h"

namespace capabilities_over_library {
using terminal::Capabilities;
using terminal::fill_plain_parameters;
namespace {

// Padding ("$<5>") is for real serial lines; terminals here do not need it.
std::string without_padding(const char* s) {
    // Most strings have none: copied whole rather than byte by byte.
    if (std::strstr(s, "$<") == nullptr) return std::string(s);
    std::string out;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end) {
                s = end;
                continue;
            }
        }
        out += *s;
    }
    return out;
}

// A string of the loaded description, reached through term.h's names for
// them (a direct index: looking a capability up by its short name searches
// the whole table of names).
std::string string_capability(const char* s) {
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return std::string();
    return without_padding(s);
}

constexpr const char* meta_escape_on = "\x1b[?1036s\x1b[?1036h";
constexpr const char* meta_escape_off = "\x1b[?1036r";

// Whether tiparm can fill the capability in from `count` numbers. It takes
// the parameters a string names (%p1..%p9), or in order for a string that
// names none (termcap's way, at most two), as numbers, or as strings where a
// string operation (%s, %l) follows: a number taken for a string, or a
// parameter beyond those the call passes, would be read from memory the call
// never gave it.
bool fills_from_numbers(const std::string& capability, int count) {
    const char* s = capability.c_str();
    while (*s != '\0') {
        if (*s++ != '%') continue;
        // A printf-like format may come first: "%:-3d", "%03d", "%.2x". A
        // minus is a flag only after the colon, else it is the subtraction.
        for (bool after_colon = false;; ++s) {
            if (*s == ':') {
                after_colon = true;
            } else if (!((*s >= '0' && *s <= '9') || *s == '.' || *s == '#' || *s == ' ' ||
                         (after_colon && *s == '-'))) {
                break;
            }
        }
        switch (*s) {
            case '\0': return true;
            case 's': case 'l': return false;
            case 'p':
                if (s[1] < '1' || s[1] > '0' + count) return false;
                s += 2;
                continue;
            case 'P': case 'g':  // a variable's name follows
                if (s[1] == '\0') return true;
                s += 2;
                continue;
            case '\'':  // a character constant: %'c'
                for (int k = 0; k < 3 && *s != '\0'; ++k) ++s;
                continue;
            case '{':  // a number constant: %{12}
                while (*s != '\0' && *s != '}') ++s;
                continue;
            default: ++s; continue;
        }
    }
    return true;
}

// A capability that cannot be filled in is as good as absent.
void keep_if_fillable(std::string& capability, int count) {
    if (!fills_from_numbers(capability, count)) capability.clear();
}

// Whether the filled-in string is that of a terminal that speaks ANSI
// (ECMA-48) control sequences.
bool is_control_sequence(const std::string& filled) { return filled.rfind("\x1b[", 0) == 0; }

Capabilities ansi_capabilities() {
    Capabilities c;
    c.cup = "\x1b[%i%p1%d;%p2%dH";
    c.cuf = "\x1b[%p1%dC";
    c.cr = "\r";
    c.cud1 = "\n";
    c.clear = "\x1b[H\x1b[2J";
    c.el = "\x1b[K";
    c.sgr0 = "\x1b[0m";
    c.bold = "\x1b[1m";
    c.blink = "\x1b[5m";
    c.rev = "\x1b[7m";
    c.smul = "\x1b[4m";
    c.setaf = "\x1b[3%p1%dm";
    c.setab = "\x1b[4%p1%dm";
    c.civis = "\x1b[?25l";
    c.cnorm = "\x1b[?25h";
    c.bel = "\a";
    c.colours = 8;
    c.bce = false;
    c.am = true;
    c.xenl = false;  // not knowing, keep off the last cell of the screen
    c.mouse = false;
    c.meta_escape_on = meta_escape_on;
    c.meta_escape_off = meta_escape_off;
    return c;
}

// Terminals that call themselves plain "xterm" (or the old "xterm-color") all
// take the bright colours (SGR 90..97 and 100..107) today, though those
// entries say 8 colours; with 8 the PC's bright backgrounds (the title bar)
// would look like the body. Other full-screen programs treat them as 16 colours
// too. The colour strings come from the entry of an xterm with more colours.
bool said_xterm(const char* term) { return std::strcmp(term, "xterm") == 0 || std::strcmp(term, "xterm-color") == 0; }

void take_sixteen_colours(Capabilities& c) {
    for (const char* wider : {"xterm-256color", "xterm-16color"}) {
        int error = 0;
        if (cur_term != nullptr) del_curterm(cur_term);
        if (setupterm(wider, 1, &error) != 0 || max_colors < 16) continue;
        std::string setaf = string_capability(set_a_foreground), setab = string_capability(set_a_background);
        keep_if_fillable(setaf, 1);
        keep_if_fillable(setab, 1);
        if (setaf.empty() || setab.empty()) continue;
        c.setaf = setaf;
        c.setab = setab;
        c.colours = 16;
        return;
    }
}

// GNU screen sets STY, naming its session, in every window it runs.
bool inside_gnu_screen(const char* screen_session) { return screen_session != nullptr && *screen_session != '\0'; }

// One of GNU screen's descriptions: "screen", "screen-256color",
// "screen.xterm-256color".
bool names_a_screen_description(const char* term) {
    return std::strcmp(term, "screen") == 0 || std::strncmp(term, "screen.", 7) == 0 ||
           std::strncmp(term, "screen-", 7) == 0;
}

}  // namespace

Capabilities load_capabilities_as_before(const char* term, const char* screen_session) {
    int error = 0;
    // One terminal description at a time: a new one replaces the last.
    if (cur_term != nullptr) del_curterm(cur_term);
    // Only the standard capabilities are used: the library need not read and
    // convert a description's user-defined ones, a third of its work.
    use_extended_names(FALSE);
    if (term == nullptr || *term == '\0' || setupterm(term, 1, &error) != 0)
        return ansi_capabilities();
    Capabilities c{};
    c.cup = string_capability(cursor_address);
    keep_if_fillable(c.cup, 2);
    if (c.cup.empty()) {
        c.cannot_place_cursor = true;
        return c;
    }
    c.vpa = string_capability(row_address);
    c.home = string_capability(cursor_home);
    c.cuf = string_capability(parm_right_cursor);
    c.cr = string_capability(carriage_return);
    c.cud1 = string_capability(cursor_down);
    c.clear = string_capability(clear_screen);
    c.ech = string_capability(erase_chars);
    c.el = string_capability(clr_eol);
    c.csr = string_capability(change_scroll_region);
    c.ind = string_capability(scroll_forward);
    c.ri = string_capability(scroll_reverse);
    c.indn = string_capability(parm_index);
    c.rin = string_capability(parm_rindex);
    c.il1 = string_capability(insert_line);
    c.il = string_capability(parm_insert_line);
    c.dl1 = string_capability(delete_line);
    c.dl = string_capability(parm_delete_line);
    c.sgr0 = string_capability(exit_attribute_mode);
    c.bold = string_capability(enter_bold_mode);
    c.blink = string_capability(enter_blink_mode);
    c.rev = string_capability(enter_reverse_mode);
    c.smul = string_capability(enter_underline_mode);
    c.setaf = string_capability(set_a_foreground);
    c.setab = string_capability(set_a_background);
    c.civis = string_capability(cursor_invisible);
    c.cnorm = string_capability(cursor_normal);
    c.smcup = string_capability(enter_ca_mode);
    c.rmcup = string_capability(exit_ca_mode);
    c.bel = string_capability(bell);
    for (std::string* one_number : {&c.vpa, &c.cuf, &c.ech, &c.indn, &c.rin, &c.il, &c.dl, &c.setaf, &c.setab})
        keep_if_fillable(*one_number, 1);
    keep_if_fillable(c.csr, 2);
    // Without a clear, the cursor home and an erase to the end of the screen
    // do the same; without either, every cell of the PC's screen is written.
    if (c.clear.empty()) {
        const std::string ed = string_capability(clr_eos);
        if (!ed.empty()) c.clear = with_parameters(c.cup, 0, 0) + ed;
    }
    // Attributes that cannot be switched off again are never switched on.
    if (c.sgr0.empty()) {
        for (std::string* attribute : {&c.bold, &c.blink, &c.rev, &c.smul, &c.setaf, &c.setab}) attribute->clear();
    }
    if (is_control_sequence(with_parameters(c.cup, 4, 9))) {
        c.meta_escape_on = meta_escape_on;
        c.meta_escape_off = meta_escape_off;
    }
    if (with_parameters(c.csr, 0, 9) == "\x1b[1;10r") c.region_reset = "\x1b[r";
    c.described_rows = lines > 0 ? lines : 0;
    c.described_columns = columns > 0 ? columns : 0;
    const int colours = max_colors;
    c.colours = (colours > 0 && !c.setaf.empty() && !c.setab.empty()) ? colours : 0;
    c.bce = back_color_erase;
    c.am = auto_right_margin;
    c.xenl = eat_newline_glitch;
    // Reports are asked for only once the program uses the mouse; a terminal
    // names its report prefix (kmous), and xterm's relatives all report even
    // where their entry does not say so.
    c.mouse = !string_capability(key_mouse).empty() || std::strstr(term, "xterm") != nullptr;
    // Click reports (1000) in the SGR form (1006) where the terminal has it; a
    // terminal without 1006 ignores it and reports in the X10 form. One mode a
    // sequence: terminfo's XM string sets both in one, which not every
    // emulator takes (libvterm sets only the first).
    //
    // GNU screen 4.9 holds a lone Esc back until the next key, whatever its
    // maptimeout says, for as long as the window has mouse reports of any kind
    // on, and passes SGR reports on without their "<". Esc is how every screen
    // of the viewer is left, so inside screen (STY names its session) no
    // reports are asked for: the viewer is worked by the keyboard, as on a PC
    // without a mouse driver. Where only TERM names one of screen's
    // descriptions (tmux set up so, or screen reached over ssh, where STY
    // stays behind) clicks are asked for in the X10 form alone, which screen
    // and tmux pass on whole; it tells columns and rows up to 223, and clicks
    // matter only on the PC's 80 x 25 cells.
    if (inside_gnu_screen(screen_session)) {
        c.mouse = false;
        c.mouse_on.clear();
        c.mouse_off.clear();
    } else if (names_a_screen_description(term)) {
        c.mouse_on = "\x1b[?1000h";
        c.mouse_off = "\x1b[?1000l";
    } else {
        c.mouse_on = "\x1b[?1000h\x1b[?1006h";
        c.mouse_off = "\x1b[?1006l\x1b[?1000l";
    }
    if (c.colours == 8 && said_xterm(term)) take_sixteen_colours(c);  // last: it reads other entries
    return c;
}

std::string with_parameters(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return std::string();
    std::string plain;
    if (fill_plain_parameters(capability, p1, p2, plain)) return plain;
    const char* s = tiparm(capability.c_str(), p1, p2);
    return s ? without_padding(s) : std::string();
}

}  // namespace capabilities_over_library

namespace capabilities_over_library {

Capabilities load_capabilities(const char* term, const char* screen_session) {
    // The library as the program had it: the size from the terminal and the
    // environment (other tests turn that off).
    use_env(TRUE);
    return load_capabilities_as_before(term, screen_session);
}

}  // namespace capabilities_over_library
