#include "help/line_input.h"

#include "pc/console.h"
#include "screen/choice_input.h"

namespace help {
namespace {

constexpr uint8_t enter = 0x0D;
constexpr uint8_t esc = 0x1B;
constexpr uint8_t backspace = 0x08;

}  // namespace

int16_t input_line(char* buffer, uint16_t n) {
    screen::flush_input();
    pc::console_set_cursor_shape(pc::CursorShape::normal);
    uint16_t i = 0;
    int16_t result = 0;
    for (;;) {
        // Each pass asks once whether a key waits. When one does, get_key_or_click
        // takes that key (keys only come, never go), so a 0 from it is always the
        // first half of an extended key; when none does, only the mouse is asked,
        // and a key that comes in meanwhile waits whole for the next pass.
        uint8_t k = 0;
        if (pc::console_key_waiting()) {
            k = static_cast<uint8_t>(screen::get_key_or_click());
            if (k == 0) {
                // Arrows and function keys would otherwise enter their scan codes
                // as letters (Up as "H"): the scan code is dropped with its 0.
                if (pc::console_key_waiting()) pc::console_read_key();
                continue;
            }
        } else {
            k = static_cast<uint8_t>(screen::get_click());
            if (k == 0) {
                screen::wait_for_input();
                continue;
            }
        }
        buffer[i] = static_cast<char>(k);
        if (k != enter) pc::console_put_char(k);
        if (k == enter) {
            buffer[i] = 0;
            result = 0;
            break;
        }
        if (k == esc) {
            result = 1;
            break;
        }
        if (k == backspace) {
            // Blank the last character and stand on its cell; with nothing typed
            // the blank falls on the one that ends the prompt.
            pc::console_put_char(' ');
            if (i >= 1) {
                pc::console_put_char(backspace);
                --i;
            }
            continue;
        }
        if (++i == n) {
            buffer[n] = 0;
            result = 0;
            break;
        }
    }
    pc::console_set_cursor_shape(pc::CursorShape::none);
    return result;
}

}  // namespace help
