#include "screen/choice_input.h"

#include <cstring>

#include "pc/console.h"
#include "screen/mouse.h"

namespace screen {

HotZoneTable hot_zone_table;

namespace {

constexpr int16_t no_result = -2;  // the pass goes on
constexpr uint8_t esc = 27;

// One key of a pass: the result it gives, or no_result when it matches nothing.
int16_t choice_of_key(const uint8_t* keys, size_t n, uint16_t extended) {
    uint8_t code = pc::console_read_key();
    if (code == esc) return 0;
    if (n == 0) return -1;
    if (extended) {
        if (code != 0) return no_result;
        if (!pc::console_key_waiting()) return no_result;
        code = pc::console_read_key();
    } else if (code >= 'A' && code <= 'Z') {
        code = static_cast<uint8_t>(code + 0x20);
    }
    for (size_t i = 0; i < n; ++i)
        if (keys[i] == code) return static_cast<int16_t>(i + 1);
    return no_result;
}

int16_t choice_of_left_release(uint16_t column, uint16_t row, size_t n) {
    if (n == 0) return -1;
    for (size_t i = 0; i < n; ++i)
        if (hot_zone_table.rows[i] == row && hot_zone_table.left_columns[i] <= column &&
            column <= hot_zone_table.right_columns[i])
            return static_cast<int16_t>(i + 1);
    return no_result;
}

// The wait of get_choice; with notches given, the wheel ends it too.
int16_t wait_for_choice(const char* keys, uint16_t extended, uint16_t show_cursor, int16_t* notches) {
    show_mouse();
    if (show_cursor) pc::console_set_cursor_shape(pc::CursorShape::normal);
    const size_t n = std::strlen(keys);
    const auto* key_bytes = reinterpret_cast<const uint8_t*>(keys);
    int16_t result = no_result;
    while (result == no_result) {
        bool found_input = false;
        if (pc::console_key_waiting()) {
            found_input = true;
            result = choice_of_key(key_bytes, n, extended);
            if (result != no_result) break;
        }
        if (mouse_release_count(right_button) != 0) {
            result = 0;
            break;
        }
        uint16_t status = 0, column = 0, row = 0, count = 0;
        read_mouse_release(left_button, status, column, row, count);
        if (count != 0) {
            found_input = true;
            result = choice_of_left_release(column, row, n);
        }
        // Last in the pass, so that notches that came in while the keys and
        // buttons were read are seen now rather than slept over.
        if (result == no_result && notches) {
            *notches = mouse_wheel_count();
            if (*notches != 0) result = wheel_turned;
        }
        // A pass that found nothing sleeps until the user acts instead of asking
        // again at once.
        if (result == no_result && !found_input) wait_for_input();
    }
    hide_mouse();
    pc::console_set_cursor_shape(pc::CursorShape::none);
    return result;
}

}  // namespace

int16_t get_choice(const char* keys, uint16_t extended, uint16_t show_cursor) {
    return wait_for_choice(keys, extended, show_cursor, nullptr);
}

int16_t get_choice_or_wheel(const char* keys, uint16_t extended, uint16_t show_cursor, int16_t& notches) {
    notches = 0;
    return wait_for_choice(keys, extended, show_cursor, &notches);
}

int16_t get_key_or_click() {
    if (pc::console_key_waiting()) return pc::console_read_key();
    return get_click();
}

int16_t get_click() {
    if (mouse_release_count(left_button) != 0) return 13;
    if (mouse_release_count(right_button) != 0) return 27;
    return 0;
}

void flush_input() {
    while (pc::console_key_waiting()) pc::console_read_key();
    mouse_release_count(left_button);
    mouse_release_count(right_button);
}

void wait_for_input() { pc::console_idle(); }

void reset_choice_input_for_tests() { hot_zone_table = HotZoneTable{}; }

}  // namespace screen
