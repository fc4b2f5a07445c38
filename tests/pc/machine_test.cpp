/*
 * Pins the emulated PC pieces under the console: a 2000-cell video buffer reached through both the
 * 0xB000 and 0xB800 segments, the blink state set by the video BIOS and port 0x3D8, the mouse
 * driver's release, wheel and cursor counters, the key buffer, Alt-letter scan codes and the
 * single DOS memory block. The tests expect blink on and no mouse driver when they start.
 */
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"

TEST(VideoMemory, StoresPastTheLastCellAreDropped) {
    pc::poke_cell(0xB800, 1999, 0x1F41);
    // Cell 1999 is the last of 80 by 25; index 2000 and the far index under 0xB000 are dropped,
    // and reading past the end gives 0.
    pc::poke_cell(0xB800, 2000, 0x1F42);
    pc::poke_cell(0xB000, 100000, 0x1F43);
    EXPECT_EQ(pc::peek_cell(0xB800, 1999), 0x1F41);
    EXPECT_EQ(pc::peek_cell(0xB800, 2000), 0);
}

TEST(VideoMemory, BothSegmentsReachTheSameCells) {
    pc::poke_cell(0xB000, 5, 0x0741);
    EXPECT_EQ(pc::peek_cell(0xB800, 5), 0x0741);
}

TEST(Bios, BlinkStateFollowsTheVideoBiosAndThePort) {
    EXPECT_TRUE(pc::blink_enabled());
    pc::video_bios_set_blink(0);
    EXPECT_FALSE(pc::blink_enabled());
    // 0x29 and 0x09 differ only in bit 0x20, which turns blink on when set and off when clear.
    pc::port_out(0x3D8, 0x29);
    EXPECT_TRUE(pc::blink_enabled());
    pc::port_out(0x3D8, 0x09);
    EXPECT_FALSE(pc::blink_enabled());
    pc::port_out(0x3DA, 0x29);  // another port changes nothing
    EXPECT_FALSE(pc::blink_enabled());
    // Only the two writes to 0x3D8 are counted, not the one to 0x3DA.
    EXPECT_EQ(pc::video_call_log().blink_calls, 1);
    EXPECT_EQ(pc::video_call_log().port_writes, 2);
}

TEST(MouseDriver, ReleasesAreCountedPerButtonAndClearedByTheQuery) {
    pc::mouse_install(true);
    pc::mouse_record_release(0, 1, 1);
    pc::mouse_record_release(0, 80, 25);
    pc::mouse_record_release(1, 3, 4);
    pc::MouseReleaseInfo left = pc::mouse_release_info(0);
    EXPECT_EQ(left.count, 2);
    // The position is that of the last release, in pixels at 8 per 1-based cell: (80 - 1) * 8 =
    // 632 and (25 - 1) * 8 = 192.
    EXPECT_EQ(left.x, 632);
    EXPECT_EQ(left.y, 192);
    EXPECT_EQ(pc::mouse_release_info(0).count, 0);
    EXPECT_EQ(pc::mouse_release_info(1).count, 1);
}

TEST(MouseDriver, AbsentOrUnattachedMouseReportsNothing) {
    uint16_t segment = 1, offset = 1;
    // Without a driver the interrupt 0x33 vector is zero; with a driver but no mouse it is set,
    // yet the reset still returns 0 and no release is counted.
    pc::dos_get_int_vector(0x33, segment, offset);
    EXPECT_EQ(segment | offset, 0);
    EXPECT_EQ(pc::mouse_reset(), 0);

    pc::mouse_install(true, false);  // a driver without a mouse
    pc::dos_get_int_vector(0x33, segment, offset);
    EXPECT_NE(segment | offset, 0);
    EXPECT_EQ(pc::mouse_reset(), 0);
    pc::mouse_record_release(0, 5, 5);
    EXPECT_EQ(pc::mouse_release_info(0).count, 0);

    pc::mouse_install(true, true);
    EXPECT_EQ(pc::mouse_reset(), 0xFFFF);
}

TEST(MouseDriver, TheWheelCounterIsSignedReadAndClearedAndNoRelease) {
    pc::mouse_install(true);
    pc::mouse_reset();
    pc::mouse_record_wheel(1);
    pc::mouse_record_wheel(1);
    pc::mouse_record_wheel(-3);
    EXPECT_EQ(pc::mouse_release_info(0).count, 0);
    EXPECT_EQ(pc::mouse_release_info(1).count, 0);
    EXPECT_EQ(pc::mouse_wheel_count(), -1);
    EXPECT_EQ(pc::mouse_wheel_count(), 0);
    // A long unread run keeps its sign and its largest size.
    for (int i = 0; i < 1000; ++i) pc::mouse_record_wheel(100);
    // 1000 steps of 100 would reach 100000; the counter stops at 0x7FFF and, going down, at
    // -0x7FFF rather than -0x8000.
    EXPECT_EQ(pc::mouse_wheel_count(), 0x7FFF);
    for (int i = 0; i < 1000; ++i) pc::mouse_record_wheel(-100);
    EXPECT_EQ(pc::mouse_wheel_count(), -0x7FFF);
    // The reset clears it; a driver without a mouse counts nothing.
    pc::mouse_record_wheel(2);
    pc::mouse_reset();
    EXPECT_EQ(pc::mouse_wheel_count(), 0);
    pc::mouse_install(true, false);
    pc::mouse_record_wheel(2);
    EXPECT_EQ(pc::mouse_wheel_count(), 0);
}

TEST(MouseDriver, ShowAndHideNestLikeTheDriver) {
    pc::mouse_install(true);
    pc::mouse_show_cursor();
    EXPECT_TRUE(pc::mouse_cursor_shown());
    pc::mouse_hide_cursor();
    pc::mouse_hide_cursor();
    pc::mouse_show_cursor();
    // Show, hide, hide, show leaves one hide unmatched, so the cursor stays hidden.
    EXPECT_FALSE(pc::mouse_cursor_shown());
}

TEST(Keyboard, ExtendedPairsGoInWholeOrNotAtAll) {
    for (int i = 0; i < 255; ++i) pc::push_key('x');
    pc::push_extended_key(0x48);  // one place left: the pair does not fit
    int codes = 0;
    while (!pc::keyboard_empty()) {
        EXPECT_EQ(pc::pop_key(), 'x');
        ++codes;
    }
    EXPECT_EQ(codes, 255);
}

TEST(Keyboard, AltLetterScanCodes) {
    EXPECT_EQ(pc::alt_letter_scan_code('s'), 0x1F);
    EXPECT_EQ(pc::alt_letter_scan_code('S'), 0x1F);
    EXPECT_EQ(pc::alt_letter_scan_code('q'), 0x10);
    EXPECT_EQ(pc::alt_letter_scan_code('m'), 0x32);
    EXPECT_EQ(pc::alt_letter_scan_code('1'), 0);
}

TEST(DosMemory, BlockIsHadOnceAndCanBeRefused) {
    pc::dos_set_block_misalignment(4);
    uint8_t* block = pc::dos_allocate(71680);
    ASSERT_NE(block, nullptr);
    // With a misalignment of 4 the block starts 4 bytes past a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 4u);
    block[71679] = 1;  // the last byte is inside
    // The block is given only once: even a 16-byte second request is refused.
    EXPECT_EQ(pc::dos_allocate(16), nullptr);
}

TEST(DosMemory, NoBlockWhenMemoryIsShort) {
    pc::dos_set_memory_available(false);
    EXPECT_EQ(pc::dos_allocate(71680), nullptr);
}
