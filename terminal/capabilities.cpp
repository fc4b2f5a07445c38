#include "terminal/capabilities.h"

#include <cstdlib>
#include <cstring>
#include <optional>

// The strings come from the terminfo database, read here without ncurses.
// Its screen layer would take the alternate screen as soon as it starts, gives
// no way to leave the last frame on the main screen, and its picture of the
// screen goes stale as soon as anyone else writes to the terminal: the front
// end keeps its own picture instead (frame_writer) and needs only the strings.
// Its terminfo layer (libtinfo), which gave them, cost a start more than the
// rest of the front end: the dynamic loader relocating it (it is linked with
// immediate binding), then setupterm converting the whole description. So the
// compiled descriptions are found and read as that library finds and reads
// them (terminfo_search, terminfo_entry), parameters are filled in as it fills
// them (terminfo_parameters), and a description is set up as it sets one up
// (below, and terminfo_screen_size): the same strings, numbers and flags for
// every description.
#include "terminal/plain_parameters.h"
#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_parameters.h"
#include "terminal/terminfo_screen_size.h"
#include "terminal/terminfo_search.h"

namespace terminal {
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

// The static variables (%PA..%PZ) of the loaded description's strings, which
// keep their values from one filling to the next until another description
// is loaded, as the library keeps them with its loaded description.
TerminfoStaticVariables loaded_description_variables;

// A description as the terminfo library sets it up for a program: where the
// terminal has a settable command character (cmdch) and CC in the
// environment is one character, that character replaces the description's
// in every string.
struct Description {
    TerminfoEntry entry;
    char command_prototype = '\0';  // none
    char command_character = '\0';
};

std::optional<Description> set_up_description(const char* term) {
    std::optional<TerminfoEntry> entry = find_terminfo_entry(term);
    // The library refuses a generic description (gn: "unknown", "dialup")
    // and a hardcopy one (hc: printers) as it refuses one it cannot find.
    if (!entry || terminfo_flag(*entry, terminfo_booleans::gn) || terminfo_flag(*entry, terminfo_booleans::hc))
        return std::nullopt;
    Description description{std::move(*entry)};
    const std::optional<std::string_view> prototype = terminfo_string(description.entry, terminfo_strings::cmdch);
    const char* replacement = std::getenv("CC");
    if (prototype && !prototype->empty() && replacement != nullptr && std::strlen(replacement) == 1) {
        description.command_prototype = prototype->front();
        description.command_character = replacement[0];
    }
    return description;
}

// A string of the description, empty where it has none.
std::string string_capability(const Description& description, int index) {
    const std::optional<std::string_view> stored = terminfo_string(description.entry, index);
    if (!stored) return std::string();
    std::string value(*stored);
    if (description.command_prototype != '\0') {
        for (char& c : value)
            if (c == description.command_prototype) c = description.command_character;
    }
    return without_padding(value.c_str());
}

// A number of the description as the library hands it to programs through
// term.h, in 16 bits: the newer format's larger ones (xterm-direct's
// 16777216 colours) are 32767 there.
int number_capability(const Description& description, int index) {
    const int value = terminfo_number(description.entry, index);
    return value > 32767 ? 32767 : value;
}

constexpr const char* meta_escape_on = "\x1b[?1036s\x1b[?1036h";
constexpr const char* meta_escape_off = "\x1b[?1036r";

// Whether the terminfo library would fill the capability in from `count`
// numbers, as terminfo_parameters fills it in. The library takes the
// parameters a string names (%p1..%p9), or in order for a string that names
// none (termcap's way, at most two), as numbers, or as strings where a string
// operation (%s, %l) follows: a number taken for a string, or a parameter
// beyond those the call passes, would be read from memory the call never gave
// it. Such a string is refused as the front end always refused it.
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
        const std::optional<Description> description = set_up_description(wider);
        loaded_description_variables = TerminfoStaticVariables{};
        if (!description || number_capability(*description, terminfo_numbers::colors) < 16) continue;
        std::string setaf = string_capability(*description, terminfo_strings::setaf);
        std::string setab = string_capability(*description, terminfo_strings::setab);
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

Capabilities load_capabilities(const char* term, const char* screen_session) {
    // One terminal description at a time: a new one replaces the last.
    loaded_description_variables = TerminfoStaticVariables{};
    if (term == nullptr || *term == '\0') return ansi_capabilities();
    const std::optional<Description> found = set_up_description(term);
    if (!found) return ansi_capabilities();
    const Description& description = *found;
    const auto string = [&](int index) { return string_capability(description, index); };
    Capabilities c{};
    c.cup = string(terminfo_strings::cup);
    keep_if_fillable(c.cup, 2);
    if (c.cup.empty()) {
        c.cannot_place_cursor = true;
        return c;
    }
    c.vpa = string(terminfo_strings::vpa);
    c.home = string(terminfo_strings::home);
    c.cuf = string(terminfo_strings::cuf);
    c.cr = string(terminfo_strings::cr);
    c.cud1 = string(terminfo_strings::cud1);
    c.clear = string(terminfo_strings::clear);
    c.ech = string(terminfo_strings::ech);
    c.el = string(terminfo_strings::el);
    c.csr = string(terminfo_strings::csr);
    c.ind = string(terminfo_strings::ind);
    c.ri = string(terminfo_strings::ri);
    c.indn = string(terminfo_strings::indn);
    c.rin = string(terminfo_strings::rin);
    c.il1 = string(terminfo_strings::il1);
    c.il = string(terminfo_strings::il);
    c.dl1 = string(terminfo_strings::dl1);
    c.dl = string(terminfo_strings::dl);
    c.sgr0 = string(terminfo_strings::sgr0);
    c.bold = string(terminfo_strings::bold);
    c.blink = string(terminfo_strings::blink);
    c.rev = string(terminfo_strings::rev);
    c.smul = string(terminfo_strings::smul);
    c.setaf = string(terminfo_strings::setaf);
    c.setab = string(terminfo_strings::setab);
    c.civis = string(terminfo_strings::civis);
    c.cnorm = string(terminfo_strings::cnorm);
    c.smcup = string(terminfo_strings::smcup);
    c.rmcup = string(terminfo_strings::rmcup);
    c.bel = string(terminfo_strings::bel);
    for (std::string* one_number : {&c.vpa, &c.cuf, &c.ech, &c.indn, &c.rin, &c.il, &c.dl, &c.setaf, &c.setab})
        keep_if_fillable(*one_number, 1);
    keep_if_fillable(c.csr, 2);
    // Without a clear, the cursor home and an erase to the end of the screen
    // do the same; without either, every cell of the PC's screen is written.
    if (c.clear.empty()) {
        const std::string ed = string(terminfo_strings::ed);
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
    const ScreenSizeAtSetup size = screen_size_at_setup(terminfo_number(description.entry, terminfo_numbers::lines),
                                                        terminfo_number(description.entry, terminfo_numbers::cols));
    c.described_rows = size.rows > 0 ? size.rows : 0;
    c.described_columns = size.columns > 0 ? size.columns : 0;
    const int colours = number_capability(description, terminfo_numbers::colors);
    c.colours = (colours > 0 && !c.setaf.empty() && !c.setab.empty()) ? colours : 0;
    c.bce = terminfo_flag(description.entry, terminfo_booleans::bce);
    c.am = terminfo_flag(description.entry, terminfo_booleans::am);
    c.xenl = terminfo_flag(description.entry, terminfo_booleans::xenl);
    // Reports are asked for only once the program uses the mouse; a terminal
    // names its report prefix (kmous), and xterm's relatives all report even
    // where their entry does not say so.
    c.mouse = !string(terminfo_strings::kmous).empty() || std::strstr(term, "xterm") != nullptr;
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
    return without_padding(fill_terminfo_parameters(capability, p1, p2, loaded_description_variables).c_str());
}

}  // namespace terminal
