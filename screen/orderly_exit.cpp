#include "screen/orderly_exit.h"

#include "pc/console.h"
#include "pc/dos.h"
#include "screen/display_setup.h"
#include "screen/launch_mode.h"
#include "screen/mouse.h"
#include "screen/text_output.h"

namespace screen {

uint8_t screen_ready = 0;

void orderly_exit() {
    pc::console_set_cursor_shape(pc::CursorShape::normal);
    hide_mouse();
    // A controlled launch leaves the screen and the blink setting to the main
    // program that called it.
    if (launch_mode.controlled == 0) {
        if (screen_ready) {
            clear_screen(0);
            pc::console_move_cursor(1, 1);
        }
        set_blink(blinking);
    }
    pc::dos_exit(0);
}

void reset_orderly_exit_for_tests() { screen_ready = 0; }

}  // namespace screen
