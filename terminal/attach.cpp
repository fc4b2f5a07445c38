#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/bios.h"
#include "pc/controlled_launch.h"
#include "pc/mouse_driver.h"
#include "terminal/front_end.h"
#include "terminal/locale_charset.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"
#include "terminal/visible_controls.h"

namespace terminal {
namespace {

constexpr uint8_t colour_text_mode = 3;
constexpr uint8_t monochrome_text_mode = 7;
constexpr uint8_t ega_present = 0x60;  // EGA with 256 KB, as the BIOS reports it

// Long enough for the rest of a key's sequence to arrive over a slow link,
// short enough that Esc answers at once. ESCDELAY, as ncurses programs know it,
// may set it within 1..50 ms.
int escape_delay_ms() {
    const char* value = std::getenv("ESCDELAY");
    int ms = value ? std::atoi(value) : 0;
    return ms >= 1 && ms <= 50 ? ms : 25;
}

bool no_colour_asked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

DisplayKind display_kind(const Capabilities& caps) {
    if (no_colour_asked() || caps.colours < 8) return DisplayKind::monochrome;
    return caps.colours >= 16 ? DisplayKind::colour16 : DisplayKind::colour8;
}

// A description without a cursor address (dumb, a printing terminal) cannot
// show a screen: the user is told what to set, and nothing is written to the
// terminal.
[[noreturn]] void refuse_terminal(const char* term, bool utf8) {
    const std::string name = visible_controls(term, std::strlen(term), utf8);
    std::fprintf(stderr,
                 "qnthelp: terminal '%s' cannot place the cursor; set TERM to your terminal's name "
                 "(xterm-256color, linux, ...)\n",
                 name.c_str());
    std::exit(1);
}

}  // namespace

void attach(int argc, char** argv) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "qnthelp: standard input and standard output must be a terminal\n");
        std::exit(1);
    }
    // The character set of the terminal follows the locale: UTF-8 shows every
    // glyph of the PC's character set.
    const char* term = std::getenv("TERM");

    FrontEndSettings settings;
    settings.utf8 = terminal_takes_utf8();
    settings.capabilities = load_capabilities(term, std::getenv("STY"));
    if (settings.capabilities.cannot_place_cursor) refuse_terminal(term, settings.utf8);
    settings.kind = display_kind(settings.capabilities);
    settings.blink_is_bright_bg = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    settings.controlled = pc::is_controlled_launch(argc, argv);
    settings.escape_delay_ms = escape_delay_ms();

    if (settings.kind == DisplayKind::monochrome) {
        pc::write_bios_byte(pc::bios_video_mode, monochrome_text_mode);
    } else {
        pc::write_bios_byte(pc::bios_video_mode, colour_text_mode);
        pc::write_bios_byte(pc::bios_ega_info, ega_present);
    }
    pc::mouse_install(settings.capabilities.mouse);

    install_signal_handlers();
    start_front_end(settings);
    std::atexit(release_terminal);
}

}  // namespace terminal
