#include "help/keyword_search.h"

#include <cstring>

#include "help/help_document.h"
#include "help/line_input.h"
#include "screen/message_box.h"
#include "screen/mouse.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace help {

SearchState search_state;

namespace {

// The dialog: a panel with a brown title row and a light grey body. Of the
// shadow colour only the low four bits count: 90h gives a black shadow.
constexpr uint16_t dialog_left = 18, dialog_top = 13, dialog_right = 58, dialog_bottom = 18;
constexpr uint16_t title_background = 6;  // brown
constexpr uint16_t body_background = 7;   // light grey
constexpr uint16_t shadow_colour = 0x90;
constexpr uint16_t colour_title_attr = 0x6F;  // white on brown
constexpr uint16_t mono_title_attr = 0x70;    // reverse
constexpr uint16_t text_column = 21;
constexpr uint16_t title_row = dialog_top;
constexpr uint16_t prompt_row = 16;

bool on_page(uint16_t offset, uint16_t page_start, uint16_t page_end) {
    return page_start <= offset && offset < page_end;
}

SearchEnd search(uint16_t page_start, uint16_t page_end) {
    const uint16_t m =
        find_in_document(reinterpret_cast<const uint8_t*>(search_state.keyword), search_state.keyword_length);
    search_state.match_offset = m;
    if (m == not_found) {
        // Quit in the box ends the program; Skip comes back here.
        screen::message_box(screen::quit_or_skip, screen::MSG_KEYWORD_NOT_FOUND, screen::no_error_code);
        search_state.keyword_length = 0;
        return SearchEnd::redraw_page;
    }
    return on_page(m, page_start, page_end) ? SearchEnd::redraw_page : SearchEnd::follow_match;
}

}  // namespace

SearchEnd search_dialog(uint16_t page_start, uint16_t page_end) {
    screen::hide_mouse();
    screen::draw_panel(dialog_left, dialog_top, dialog_right, dialog_bottom, title_background,
                       body_background, shadow_colour);
    const bool monochrome = screen::screen_scheme.display_mode == screen::monochrome_mode;
    screen::set_text_attr(monochrome ? mono_title_attr : colour_title_attr);
    screen::write_text_at(text_column, title_row, "Keyword  search");
    screen::set_text_attr(screen::screen_scheme.field_attr);
    screen::write_text_at(text_column, prompt_row, "Enter keyword : ");
    if (input_line(search_state.keyword, max_keyword_length) == 1) {
        search_state.keyword_length = 0;
        return SearchEnd::redraw_page;  // which also takes the dialog away
    }
    search_state.keyword_length = static_cast<uint16_t>(std::strlen(search_state.keyword));
    help_document.search_position = page_start;
    return search(page_start, page_end);
}

void reset_keyword_search_for_tests() { search_state = SearchState{}; }

SearchEnd find_again(uint16_t page_start, uint16_t page_end) {
    if (search_state.keyword_length == 0) return search_dialog(page_start, page_end);
    // Past the match while it is still on screen; once the user has scrolled it
    // away, from the top of the page now shown.
    help_document.search_position =
        on_page(search_state.match_offset, page_start, page_end)
            ? static_cast<uint16_t>(search_state.match_offset + search_state.keyword_length)
            : page_start;
    return search(page_start, page_end);
}

}  // namespace help
