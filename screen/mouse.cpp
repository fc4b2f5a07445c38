/*
 * Puts launch_mode.mouse_in_use in front of the driver's show, hide, release and wheel calls, and
 * turns the driver's pixel position into a text cell; reset_mouse and read_int_vector go straight
 * to the driver without that test. mouse_shown records whether this layer has shown the cursor, so
 * that any number of shows is undone by one hide.
 */
#include "screen/mouse.h"

#include "pc/dos.h"
#include "pc/mouse_driver.h"
#include "screen/launch_mode.h"

namespace screen {

LaunchMode launch_mode;

namespace {
// Keeps the driver's own show/hide nesting at most one deep.
uint8_t mouse_shown = 0;
}  // namespace

void show_mouse() {
    if (launch_mode.mouse_in_use && !mouse_shown) {
        pc::mouse_show_cursor();
        mouse_shown = 1;
    }
}

void hide_mouse() {
    if (launch_mode.mouse_in_use && mouse_shown) {
        pc::mouse_hide_cursor();
        mouse_shown = 0;
    }
}

void read_mouse_release(uint16_t button, uint16_t& status, uint16_t& column, uint16_t& row,
                        uint16_t& count) {
    // Only count is set here; status, column and row keep the caller's values, so callers must
    // check count before using them.
    if (!launch_mode.mouse_in_use) {
        count = 0;
        return;
    }
    pc::MouseReleaseInfo info = pc::mouse_release_info(button);
    status = info.status;
    // Cells are 8 pixels each way and counted from 1: x = 159 gives 159 / 8 + 1 = column 20.
    column = static_cast<uint16_t>(info.x / pc::cell_pixels + 1);
    row = static_cast<uint16_t>(info.y / pc::cell_pixels + 1);
    count = info.count;
}

int16_t mouse_release_count(uint16_t button) {
    uint16_t status = 0, column = 0, row = 0, count = 0;
    read_mouse_release(button, status, column, row, count);
    return static_cast<int16_t>(count);
}

int16_t mouse_wheel_count() {
    if (!launch_mode.mouse_in_use) return 0;
    return pc::mouse_wheel_count();
}

void read_int_vector(uint8_t number, uint16_t& segment, uint16_t& offset) {
    pc::dos_get_int_vector(number, segment, offset);
}

uint16_t reset_mouse() { return pc::mouse_reset(); }

void reset_mouse_layer_for_tests() {
    launch_mode = LaunchMode{};
    mouse_shown = 0;
}

}  // namespace screen
