#include "pc/mouse_driver.h"

#include "pc/host.h"

namespace pc {
namespace {
struct ButtonReleases {
    uint16_t count;
    uint16_t x;
    uint16_t y;
};

// What function 0 sets back: one record, so that the reset cannot miss a part.
struct DriverCounts {
    // The driver's cursor counter: shown at 0, hidden below; it starts hidden.
    int cursor_level = -1;
    ButtonReleases releases[2]{};
    int16_t wheel_notches = 0;
};

bool installed = false;
bool attached = false;
DriverCounts counts;

bool valid_button(int button) { return button == mouse_left_button || button == mouse_right_button; }
}  // namespace

void mouse_install(bool driver_loaded, bool mouse_attached) {
    installed = driver_loaded;
    attached = driver_loaded && mouse_attached;
}
bool mouse_installed() { return installed; }

void mouse_record_release(int button, int column, int row) {
    if (!attached || !valid_button(button)) return;
    ButtonReleases& b = counts.releases[button];
    if (b.count < 0xFFFF) ++b.count;
    b.x = static_cast<uint16_t>((column - 1) * cell_pixels);
    b.y = static_cast<uint16_t>((row - 1) * cell_pixels);
}

void mouse_record_wheel(int notches) {
    if (!attached) return;
    // The count holds its sign and largest size when a run of notches goes unread.
    const int sum = counts.wheel_notches + notches;
    counts.wheel_notches = static_cast<int16_t>(sum > 0x7FFF ? 0x7FFF : sum < -0x7FFF ? -0x7FFF : sum);
}

bool mouse_cursor_shown() { return attached && counts.cursor_level >= 0; }

uint16_t mouse_reset() {
    if (!attached) return 0;
    counts = DriverCounts{};
    return 0xFFFF;
}

void mouse_show_cursor() {
    if (attached && counts.cursor_level < 0) ++counts.cursor_level;
}

void mouse_hide_cursor() {
    if (attached) --counts.cursor_level;
}

void reset_mouse_driver_for_tests() {
    installed = false;
    attached = false;
    counts = DriverCounts{};
}

MouseReleaseInfo mouse_release_info(int button) {
    host_poll_input();
    if (!attached || !valid_button(button)) return MouseReleaseInfo{};
    ButtonReleases& b = counts.releases[button];
    MouseReleaseInfo info{0, b.count, b.x, b.y};
    b.count = 0;
    return info;
}

// Unlike the release information this takes no new input in: it is read after
// the releases, which did, and input taken in here would come after the
// caller's look at the keys and buttons, unseen until the next input wakes it.
int16_t mouse_wheel_count() {
    const int16_t notches = counts.wheel_notches;
    counts.wheel_notches = 0;
    return notches;
}

}  // namespace pc
