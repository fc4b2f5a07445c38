#pragma once
// The flags taken from the command line at start-up and only read afterwards. They
// live at this level because the mouse layer below the application reads
// mouse_in_use on every call.
#include <cstdint>

namespace screen {

struct LaunchMode {
    uint16_t controlled = 0;   // 1: started by the main program with CTRL
    uint8_t mouse_in_use = 0;  // 0: no mouse; any other value: the mouse is used
};

extern LaunchMode launch_mode;

}  // namespace screen
