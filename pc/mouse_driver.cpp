#include "pc/mouse_driver.h"

#include "pc/host.h"

namespace pc {
namespace {
struct ButtonReleases {
    uint16_t count;
    uint16_t x;
    uint16_t y;
};

bool installed = false;
bool attached = false;
// The driver's cursor counter: shown at 0, hidden below; it starts hidden.
int cursor_level = -1;
ButtonReleases releases[2]{};

bool valid_button(int button) { return button == mouse_left_button || button == mouse_right_button; }
}  // namespace

void mouse_install(bool driver_loaded, bool mouse_attached) {
    installed = driver_loaded;
    attached = driver_loaded && mouse_attached;
}
bool mouse_installed() { return installed; }

void mouse_record_release(int button, int column, int row) {
    if (!attached || !valid_button(button)) return;
    ButtonReleases& b = releases[button];
    if (b.count < 0xFFFF) ++b.count;
    b.x = static_cast<uint16_t>((column - 1) * cell_pixels);
    b.y = static_cast<uint16_t>((row - 1) * cell_pixels);
}

bool mouse_cursor_shown() { return attached && cursor_level >= 0; }

uint16_t mouse_reset() {
    if (!attached) return 0;
    cursor_level = -1;
    releases[0] = releases[1] = ButtonReleases{};
    return 0xFFFF;
}

void mouse_show_cursor() {
    if (attached && cursor_level < 0) ++cursor_level;
}

void mouse_hide_cursor() {
    if (attached) --cursor_level;
}

void reset_mouse_driver_for_tests() {
    installed = false;
    attached = false;
    cursor_level = -1;
    releases[0] = releases[1] = ButtonReleases{};
}

MouseReleaseInfo mouse_release_info(int button) {
    host_poll_input();
    if (!attached || !valid_button(button)) return MouseReleaseInfo{};
    ButtonReleases& b = releases[button];
    MouseReleaseInfo info{0, b.count, b.x, b.y};
    b.count = 0;
    return info;
}

}  // namespace pc
