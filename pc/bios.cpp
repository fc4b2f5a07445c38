/*
 * Keeps the emulated BIOS state in one file-local record: two data-area bytes, the blink flag and
 * a log of the video requests. The interrupt 10h call and a write to the CGA mode port both set
 * the blink flag, the later one winning. Offsets other than the two known ones read as 0, and
 * writes to them are dropped.
 */
#include "pc/bios.h"

namespace pc {
namespace {
// The state at power-on: a colour adapter with an EGA until the front end says
// otherwise, blinking on.
struct BiosState {
    uint8_t video_mode = 3;
    uint8_t ega_info = 0x60;
    bool blinking = true;
    VideoCallLog call_log{};
};
BiosState bios;
}  // namespace

uint8_t read_bios_byte(uint16_t offset) {
    if (offset == bios_video_mode) return bios.video_mode;
    if (offset == bios_ega_info) return bios.ega_info;
    return 0;
}

void write_bios_byte(uint16_t offset, uint8_t value) {
    if (offset == bios_video_mode) bios.video_mode = value;
    if (offset == bios_ega_info) bios.ega_info = value;
}

void video_bios_set_blink(uint8_t bl) {
    ++bios.call_log.blink_calls;
    bios.call_log.last_blink_bl = bl;
    bios.blinking = bl != 0;
}

void port_out(uint16_t port, uint8_t value) {
    if (port != cga_mode_port) return;
    ++bios.call_log.port_writes;
    bios.call_log.last_port_value = value;
    // Example: writing 29h has bit 20h set, so blinking stays on; writing 09h turns it off.
    bios.blinking = (value & cga_blink_bit) != 0;
}

bool blink_enabled() { return bios.blinking; }

const VideoCallLog& video_call_log() { return bios.call_log; }

void reset_bios_for_tests() { bios = BiosState{}; }

}  // namespace pc
