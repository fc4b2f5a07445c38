/*
 * Checks the screen scheme that setup_display picks from the video mode in the BIOS data area, and
 * how set_blink reaches the hardware depending on the BIOS's EGA info byte.
 */
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/console.h"
#include "screen/display_setup.h"
#include "screen/screen_scheme.h"
#include "tests/headless/snapshot.h"

using namespace screen;

// Mode 7 is the mode that gives the other scheme; the last check reads the bottom-right cell after
// the clear that ends the setup.
TEST(SetupDisplay, MonochromeModeGivesTheMonochromeScheme) {
    pc::write_bios_byte(pc::bios_video_mode, 7);
    setup_display();
    EXPECT_EQ(screen_scheme.buffer_segment, 0xB000);
    EXPECT_EQ(screen_scheme.text_attr, 0x0F);
    EXPECT_EQ(screen_scheme.bar_attr, 0x70);
    EXPECT_EQ(screen_scheme.field_attr, 0x07);
    EXPECT_EQ(screen_scheme.display_mode, 7);
    // Only the clear at the end of the setup switches the blink state.
    EXPECT_EQ(pc::video_call_log().blink_calls, 1);
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
    EXPECT_EQ(headless::attr_at(80, 25), 0x07);
}

// Modes 3 and 2 both record display_mode 3, so the scheme's mode is stored rather than the one
// read from the BIOS.
TEST(SetupDisplay, OtherModesKeepTheColourScheme) {
    for (uint8_t mode : {3, 2}) {
        pc::write_bios_byte(pc::bios_video_mode, mode);
        setup_display();
        EXPECT_EQ(screen_scheme.buffer_segment, 0xB800) << int(mode);
        EXPECT_EQ(screen_scheme.text_attr, 0x1F);
        EXPECT_EQ(screen_scheme.bar_attr, 0x9E);
        EXPECT_EQ(screen_scheme.field_attr, 0x78);
        EXPECT_EQ(screen_scheme.display_mode, 3);
        EXPECT_FALSE(pc::blink_enabled());
    }
}

// With the EGA info byte untouched, set_blink calls the video BIOS and writes no port; once the
// byte is 0 it writes the port instead, a different value for each blink state, while the BIOS
// call count stays at the first call's one.
TEST(SetBlink, EgaUsesTheVideoBiosAndCgaThePort) {
    set_blink(1);
    EXPECT_EQ(pc::video_call_log().last_blink_bl, 1);
    EXPECT_EQ(pc::video_call_log().port_writes, 0);
    pc::write_bios_byte(pc::bios_ega_info, 0);
    set_blink(0);
    EXPECT_EQ(pc::video_call_log().last_port_value, 0x09);
    set_blink(1);
    EXPECT_EQ(pc::video_call_log().last_port_value, 0x29);
    EXPECT_EQ(pc::video_call_log().blink_calls, 1);
}

// Mode 7 together with a zero EGA info byte makes the setup's clear take the port path exactly
// once.
TEST(SetupDisplay, MonochromeCgaClearWritesBrightBackgroundsToThePort) {
    pc::write_bios_byte(pc::bios_video_mode, 7);
    pc::write_bios_byte(pc::bios_ega_info, 0);
    setup_display();
    EXPECT_EQ(pc::video_call_log().port_writes, 1);
    EXPECT_EQ(pc::video_call_log().last_port_value, 0x09);
}
