#include "app/main_menu.h"

#include <cstring>

#include "app/menu_texts.h"
#include "help/help_document.h"
#include "help/pager.h"
#include "screen/choice_input.h"
#include "screen/launch_mode.h"
#include "screen/mouse.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace app {
namespace {

constexpr int entry_count = 12;
constexpr int title_row = 1;
constexpr int title_column = 25;
constexpr int first_entry_row = 5;
constexpr int bracket_column = 20;
constexpr int label_column = 25;
constexpr int prompt_row = 20;
constexpr int quit_choice = 12;
constexpr int keyword_search_choice = 1;
// Choices 2..11, entries B..K, are the topics of the TopicTable in order.
constexpr int first_topic_choice = 2;
// Entries J and K, the two companion products.
constexpr int first_companion_entry = 9, last_companion_entry = 10;

// The menu's hot zones, filled again on every pass: the pager and the message box
// point the HotZoneTable at zones of their own while they run.
struct MenuZones {
    uint8_t rows[entry_count] = {};
    uint8_t left_columns[entry_count] = {};
    uint8_t right_columns[entry_count] = {};
};
MenuZones zones;

const char* label_of(int entry) {
    if (entry == entry_count - 1 && screen::launch_mode.controlled == 0) return menu_text(quit_text);
    return menu_text(entry);
}

void draw_menu(uint16_t dim_attr) {
    const uint16_t text_attr = screen::screen_scheme.text_attr;
    const uint16_t bar_attr = screen::screen_scheme.bar_attr;
    screen::hide_mouse();
    // The title bar, and below it the whole screen in the background of the dim
    // attribute (an attribute's high four bits).
    screen::fill_rect(1, title_row, 80, title_row, bar_attr / 16);
    screen::write_text_attr(title_column, title_row, bar_attr, "Quentara   ---   HELP");
    screen::fill_rect(1, title_row + 1, 80, 25, dim_attr / 16);
    for (int i = 0; i < entry_count; ++i) {
        const int row = first_entry_row + i;
        const char* label = label_of(i);
        screen::write_text_attr(bracket_column, row, dim_attr, "( )");
        screen::put_cell(bracket_column + 1, row, static_cast<uint8_t>('A' + i),
                         static_cast<uint8_t>(text_attr));
        // The two companion products stand out in the brighter attribute.
        const bool companion = i == first_companion_entry || i == last_companion_entry;
        screen::write_text_attr(label_column, row, companion ? text_attr : dim_attr, label);
        zones.rows[i] = static_cast<uint8_t>(row);
        zones.left_columns[i] = bracket_column;
        zones.right_columns[i] = static_cast<uint8_t>(label_column - 1 + std::strlen(label));
    }
    // The cursor is left just behind the prompt, where it stands while the menu waits.
    screen::write_text_attr(bracket_column, prompt_row, dim_attr, menu_text(prompt_text));
}

}  // namespace

void run_main_menu() {
    // The text attribute without its bright foreground (1Fh gives 17h).
    const uint16_t dim_attr = static_cast<uint16_t>(screen::screen_scheme.text_attr - 8);
    help::help_document.handle = -1;  // not loaded yet
    for (;;) {
        draw_menu(dim_attr);
        screen::hot_zone_table = {zones.rows, zones.right_columns, zones.left_columns};
        screen::flush_input();
        screen::show_mouse();
        const int16_t choice =
            screen::get_choice("abcdefghijkl", screen::letter_keys, screen::with_cursor);
        if (choice == 0 || choice == quit_choice) return;
        // The document is read on the first topic and kept; without it there is
        // nothing to show, and the menu ends.
        if (help::help_document.handle == -1 && help::load_help_document() == 1) return;
        if (choice == keyword_search_choice)
            help::run_pager(0, help::open_search_dialog);
        else
            help::run_pager(TopicTable[choice - first_topic_choice], help::show_offset);
    }
}

}  // namespace app
