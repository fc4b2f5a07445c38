/*
 * Fills the shared screen_scheme once from the BIOS video mode, where only mode 7 switches to
 * segment B000h and the monochrome attributes. It sets whether attribute bit 7 blinks through the
 * video BIOS when the EGA info byte is non-zero, and through the CGA mode port otherwise.
 * clear_screen, called last, switches bright backgrounds on again.
 */
#include "screen/display_setup.h"

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace screen {

ScreenScheme screen_scheme;

void setup_display() {
    pc::console_set_cursor_shape(pc::CursorShape::none);
    if (pc::read_bios_byte(pc::bios_video_mode) == monochrome_mode) {
        screen_scheme.buffer_segment = pc::mono_segment;
        screen_scheme.display_mode = monochrome_mode;
    }
    if (screen_scheme.display_mode == monochrome_mode) {
        screen_scheme.bar_attr = 0x70;
        screen_scheme.field_attr = 0x07;
        screen_scheme.text_attr = 0x0F;
    } else {
        set_blink(bright_backgrounds);
    }
    clear_screen(0);
}

void reset_screen_scheme_for_tests() { screen_scheme = ScreenScheme{}; }

void set_blink(uint16_t blink) {
    if (pc::read_bios_byte(pc::bios_ega_info) != 0) {
        pc::video_bios_set_blink(static_cast<uint8_t>(blink));
    } else {
        // 80 x 25 text with video on; bit 5 enables blinking.
        pc::port_out(pc::cga_mode_port, blink ? 0x29 : 0x09);
    }
}

}  // namespace screen
