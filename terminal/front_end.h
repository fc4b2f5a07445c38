#pragma once
// Between attach (which looks at the terminal and the environment), the front
// end that runs the PC on the terminal (host.cpp), and the PC's host functions
// (pc_host.cpp).
#include <cstddef>

#include "terminal/capabilities.h"
#include "terminal/cell_look.h"

namespace terminal {

struct FrontEndSettings {
    Capabilities capabilities;
    DisplayKind kind;
    bool blink_is_bright_bg;
    bool utf8;
    bool controlled;        // leave the last frame on the main screen at the end
    int escape_delay_ms;    // how long a lone ESC waits for the rest of a sequence
};

// Remembers the settings; the terminal is taken only when the program first
// looks for input.
void start_front_end(const FrontEndSettings& settings);

// Puts the terminal back if it was taken (for an exit that did not come
// through the PC's end of the process).
void release_terminal();

// What the PC's host functions do on the terminal (see pc/host.h). Taking the
// terminal, a noted break or end signal, a hang-up, a stop, or a terminal that
// refuses its settings can end or stop the process inside the first two.
void poll_terminal_input();
void wait_for_terminal_input();
[[noreturn]] void end_on_terminal(int exit_code);
void write_to_terminal_stdout(const char* bytes, size_t count);

}  // namespace terminal
