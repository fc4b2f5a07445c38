#pragma once
// Where the text video buffer lies and which attributes the text, the bars and the
// input fields use; set once by setup_display and read by every drawing module.
#include <cstdint>

#include "pc/video_memory.h"

namespace screen {

// The colour values are the ones at load; a monochrome display replaces them.
struct ScreenScheme {
    uint16_t buffer_segment = pc::colour_segment;
    uint16_t text_attr = 0x1F;   // low byte used
    uint16_t bar_attr = 0x9E;    // low byte used
    uint16_t field_attr = 0x78;  // low byte used
    uint8_t display_mode = 3;    // 7: monochrome
};

constexpr uint8_t monochrome_mode = 7;

extern ScreenScheme screen_scheme;

}  // namespace screen
