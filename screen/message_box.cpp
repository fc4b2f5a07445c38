#include "screen/message_box.h"

#include <cstdio>

#include "pc/console.h"
#include "pc/dos.h"
#include "screen/choice_input.h"
#include "screen/orderly_exit.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace screen {

const char* message_text = nullptr;

namespace {

// The numbered messages; only number 10 is ever asked for.
const char* const message_table[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "Keywork not found",
};
constexpr uint16_t message_count = sizeof message_table / sizeof message_table[0];

// The box's panel, and the cells that drawing it covers: on monochrome its frame
// adds a column on either side and the row below, on colour its shadow the
// column to the right and the row below.
constexpr uint16_t box_left = 18, box_top = 13, box_right = 58, box_bottom = 18;
constexpr int saved_left = box_left - 1, saved_top = box_top, saved_right = box_right + 1,
              saved_bottom = box_bottom + 1;
constexpr int saved_cells = (saved_right - saved_left + 1) * (saved_bottom - saved_top + 1);

constexpr uint16_t box_background = 12;  // light red
constexpr uint16_t shadow_colour = 3;    // cyan
constexpr uint16_t colour_box_attr = 0xCF;
constexpr uint16_t mono_box_attr = 0x07;

constexpr int text_column = 20;
constexpr int message_row = 14;
constexpr int error_row = 15;
constexpr int question_row = 17;

// Quit, Skip, Retry on the question's row.
const uint8_t zone_rows[] = {question_row, question_row, question_row};
const uint8_t zone_left_columns[] = {20, 27, 34};
const uint8_t zone_right_columns[] = {23, 30, 38};

const char* text_of(uint16_t number) {
    if (number == 0) return message_text;
    return number < message_count ? message_table[number] : nullptr;
}

}  // namespace

int16_t message_box(uint16_t mode, uint16_t number, uint16_t error_code) {
    flush_input();
    uint16_t saved[saved_cells];
    pc::console_save_rect(saved_left, saved_top, saved_right, saved_bottom, saved);

    draw_panel(box_left, box_top, box_right, box_bottom, box_background, box_background, shadow_colour);
    set_text_attr(screen_scheme.display_mode == monochrome_mode ? mono_box_attr : colour_box_attr);
    pc::dos_write_stdout("\a", 1);

    // The text goes out as it is: it is never a format, and it may run on past
    // the box.
    pc::console_move_cursor(text_column, message_row);
    if (const char* text = text_of(number)) pc::console_write(text);

    if (error_code != 0) {
        char line[24];
        std::snprintf(line, sizeof line, "Error code : %04Xh", static_cast<unsigned>(error_code));
        pc::console_move_cursor(text_column, error_row);
        pc::console_write(line);
    }

    if (mode == show_and_exit) {
        get_choice("", letter_keys, with_cursor);
        orderly_exit();
    }

    hot_zone_table = {zone_rows, zone_right_columns, zone_left_columns};
    write_text_at(text_column, question_row, "Quit / Skip");
    if (mode == quit_skip_or_retry) write_text(" / Retry");
    write_text(" ? ");
    const char* keys = mode == quit_skip_or_retry ? "qsr" : "qs";
    const int16_t choice = get_choice(keys, letter_keys, with_cursor);
    if (choice < 2) orderly_exit();  // Esc or a right click (0), or Quit (1)

    pc::console_restore_rect(saved_left, saved_top, saved_right, saved_bottom, saved);
    // Callers set the text in a buffer of their own right before the call, so
    // the box forgets it rather than keep a pointer that outlives the buffer.
    message_text = nullptr;
    return static_cast<int16_t>(choice - 1);
}

void reset_message_box_for_tests() { message_text = nullptr; }

}  // namespace screen
