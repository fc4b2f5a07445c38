#pragma once
// The choice input: waits until the user presses one of the keys of a keys string
// or clicks inside one of the hot zones, and tells which. Beside it a poll for a
// key or a click and the flushing of pending input.
#include <cstdint>

namespace screen {

// Three parallel arrays owned by the caller: entry i is the zone of choice i + 1,
// row rows[i] from column left_columns[i] to right_columns[i].
struct HotZoneTable {
    const uint8_t* rows = nullptr;
    const uint8_t* right_columns = nullptr;
    const uint8_t* left_columns = nullptr;
};
extern HotZoneTable hot_zone_table;

// 1..n: the choice; 0: Esc or a right click; -1: any key or left click when the
// keys string is empty. extended 1: only extended keys count, by scan code.
int16_t get_choice(const char* keys, uint16_t extended, uint16_t show_cursor);

// get_choice's extended: the keys are characters, capitals taken as small
// letters; or they are the scan codes of extended keys, and nothing else counts.
constexpr uint16_t letter_keys = 0;
constexpr uint16_t extended_keys = 1;
// get_choice's show_cursor: the console cursor shown while it waits, or not.
constexpr uint16_t without_cursor = 0;
constexpr uint16_t with_cursor = 1;

// What get_choice_or_wheel gives when the mouse wheel turned: no key or zone
// has this number.
constexpr int16_t wheel_turned = -3;

// get_choice for a screen that also scrolls by the mouse wheel: besides
// get_choice's results, wheel_turned when the wheel turned in a pass that
// found no choice, with the notches (positive toward the user) in notches.
int16_t get_choice_or_wheel(const char* keys, uint16_t extended, uint16_t show_cursor, int16_t& notches);

// A waiting key's code; else 13 for a left release; else 27 for a right release;
// else 0. Never waits.
int16_t get_key_or_click();

// The clicks of get_key_or_click without looking at the keyboard: 13 for a left
// release; else 27 for a right release; else 0. Never waits.
int16_t get_click();

// Drops waiting keys and both buttons' pending releases.
void flush_input();

// Sleeps until the user acts. For wait loops after a pass that found nothing.
void wait_for_input();

// No hot zones, as at load, for tests that share one process.
void reset_choice_input_for_tests();

}  // namespace screen
