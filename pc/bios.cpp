#include "pc/bios.h"

namespace pc {
namespace {
// A colour adapter with an EGA until the front end says otherwise.
constexpr uint8_t power_on_video_mode = 3;
constexpr uint8_t power_on_ega_info = 0x60;
uint8_t video_mode = power_on_video_mode;
uint8_t ega_info = power_on_ega_info;
bool blinking = true;  // the adapter powers up with blinking on
VideoCallLog call_log{};
}  // namespace

uint8_t read_bios_byte(uint16_t offset) {
    if (offset == bios_video_mode) return video_mode;
    if (offset == bios_ega_info) return ega_info;
    return 0;
}

void write_bios_byte(uint16_t offset, uint8_t value) {
    if (offset == bios_video_mode) video_mode = value;
    if (offset == bios_ega_info) ega_info = value;
}

void video_bios_set_blink(uint8_t bl) {
    ++call_log.blink_calls;
    call_log.last_blink_bl = bl;
    blinking = bl != 0;
}

void port_out(uint16_t port, uint8_t value) {
    if (port != cga_mode_port) return;
    ++call_log.port_writes;
    call_log.last_port_value = value;
    blinking = (value & cga_blink_bit) != 0;
}

bool blink_enabled() { return blinking; }

const VideoCallLog& video_call_log() { return call_log; }

void reset_bios_for_tests() {
    video_mode = power_on_video_mode;
    ega_info = power_on_ega_info;
    blinking = true;
    call_log = VideoCallLog{};
}

}  // namespace pc
