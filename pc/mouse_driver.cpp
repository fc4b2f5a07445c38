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

// No driver loaded, as at power-on.
struct MouseDriver {
    bool installed = false;
    bool attached = false;
    DriverCounts counts;
};
MouseDriver driver;

bool valid_button(int button) { return button == mouse_left_button || button == mouse_right_button; }
}  // namespace

void mouse_install(bool driver_loaded, bool mouse_attached) {
    driver.installed = driver_loaded;
    driver.attached = driver_loaded && mouse_attached;
}
bool mouse_installed() { return driver.installed; }

void mouse_record_release(int button, int column, int row) {
    if (!driver.attached || !valid_button(button)) return;
    ButtonReleases& b = driver.counts.releases[button];
    if (b.count < 0xFFFF) ++b.count;
    b.x = static_cast<uint16_t>((column - 1) * cell_pixels);
    b.y = static_cast<uint16_t>((row - 1) * cell_pixels);
}

void mouse_record_wheel(int notches) {
    if (!driver.attached) return;
    // The count holds its sign and largest size when a run of notches goes unread.
    const int sum = driver.counts.wheel_notches + notches;
    driver.counts.wheel_notches = static_cast<int16_t>(sum > 0x7FFF ? 0x7FFF : sum < -0x7FFF ? -0x7FFF : sum);
}

bool mouse_cursor_shown() { return driver.attached && driver.counts.cursor_level >= 0; }

uint16_t mouse_reset() {
    if (!driver.attached) return 0;
    driver.counts = DriverCounts{};
    return 0xFFFF;
}

void mouse_show_cursor() {
    if (driver.attached && driver.counts.cursor_level < 0) ++driver.counts.cursor_level;
}

void mouse_hide_cursor() {
    if (driver.attached) --driver.counts.cursor_level;
}

void reset_mouse_driver_for_tests() { driver = MouseDriver{}; }

MouseReleaseInfo mouse_release_info(int button) {
    host_poll_input();
    if (!driver.attached || !valid_button(button)) return MouseReleaseInfo{};
    ButtonReleases& b = driver.counts.releases[button];
    MouseReleaseInfo info{0, b.count, b.x, b.y};
    b.count = 0;
    return info;
}

// Unlike the release information this takes no new input in: it is read after
// the releases, which did, and input taken in here would come after the
// caller's look at the keys and buttons, unseen until the next input wakes it.
int16_t mouse_wheel_count() {
    const int16_t notches = driver.counts.wheel_notches;
    driver.counts.wheel_notches = 0;
    return notches;
}

}  // namespace pc
