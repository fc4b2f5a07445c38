#pragma once
// The BIOS bytes the program reads, the video BIOS call that selects bright
// backgrounds or blinking, and the CGA mode-control port. The front end sets the
// two bytes from what the terminal can show; it reads the blink state to decide
// how attribute bit 7 looks.
#include <cstdint>

namespace pc {

// Offsets in the BIOS data area (segment 0040h).
constexpr uint16_t bios_video_mode = 0x49;  // 7: monochrome text mode
constexpr uint16_t bios_ega_info = 0x87;    // non-zero: EGA or later adapter
constexpr uint16_t cga_mode_port = 0x3D8;
constexpr uint8_t cga_blink_bit = 0x20;

uint8_t read_bios_byte(uint16_t offset);
void write_bios_byte(uint16_t offset, uint8_t value);

// Interrupt 10h, AX = 1003h: BL 0 selects bright backgrounds, 1 blinking.
void video_bios_set_blink(uint8_t bl);

// OUT to an I/O port. Only the CGA mode-control port means anything here.
void port_out(uint16_t port, uint8_t value);

// True while attribute bit 7 means blinking (the state after power-on).
bool blink_enabled();

// What the program asked of the hardware, so that it can be checked.
struct VideoCallLog {
    int blink_calls;          // interrupt 10h, 1003h
    uint8_t last_blink_bl;
    int port_writes;          // writes to 3D8h
    uint8_t last_port_value;
};
const VideoCallLog& video_call_log();

// Back to the state at power-on, for tests that share one process.
void reset_bios_for_tests();

}  // namespace pc
