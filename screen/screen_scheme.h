#pragma once
// Where the text video buffer lies and which attributes the text, the bars and the
// input fields use; set once by setup_display and read by every drawing module.
#include <cstdint>

namespace screen {

struct ScreenScheme {
    uint16_t buffer_segment;
    uint16_t text_attr;   // low byte used
    uint16_t bar_attr;    // low byte used
    uint16_t field_attr;  // low byte used
    uint8_t display_mode; // 7: monochrome
};

constexpr uint8_t monochrome_mode = 7;

extern ScreenScheme screen_scheme;

}  // namespace screen
