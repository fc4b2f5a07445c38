#include "help/pager.h"

#include <algorithm>
#include <cstring>

#include "help/document_line.h"
#include "help/help_document.h"
#include "help/keyword_search.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/choice_input.h"
#include "screen/mouse.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace help {
namespace {

struct StatusBarEntry {
    const char* label;
    uint8_t column;
};

// In choice order; the keys are the scan codes of Up, Down, PgUp, PgDn, Home, End,
// Alt-S and F3.
constexpr int status_bar_entries = 8;
constexpr StatusBarEntry StatusBarTable[status_bar_entries] = {
    {"\x18", 5}, {"\x19", 7}, {"PgUp", 12}, {"PgDn", 17},
    {"Home", 25}, {"End", 30}, {"ALT-S", 37}, {"F3", 43},
};
constexpr const char* status_bar_keys = "HPIQGO\x1f=";
constexpr uint8_t status_bar_row = 25;

enum Choice : int16_t { leave = 0, line_up, line_down, page_up, page_down, home, end, alt_s, f3 };

// How far PgUp and PgDn move: pages overlap by one line.
constexpr uint16_t page_move = page_lines - 1;
// Row of the first text line, and the text row a followed match is put on.
constexpr uint16_t first_text_row = 2;
constexpr uint16_t match_lines_above = 5;
// Lines a notch of the mouse wheel scrolls, as most viewers do.
constexpr int32_t wheel_lines = 3;

// The state of one run of the pager, with the status bar's hot zones.
struct PagerState {
    uint16_t top_line = 0;
    uint16_t drawn_top = 0;  // entry_count + 1 (no top line) when the page must be drawn anew
    uint16_t page_start = 0;
    uint16_t page_end = 0;
    uint8_t zone_rows[status_bar_entries] = {};
    uint8_t zone_left_columns[status_bar_entries] = {};
    uint8_t zone_right_columns[status_bar_entries] = {};
};
PagerState pager;

// The top line of the page that ends with the document's last line. A document of
// fewer lines than a page has only the page at line 0.
uint16_t last_top_line() {
    const uint16_t n = line_count();
    return n > page_lines ? static_cast<uint16_t>(n - page_lines) : 0;
}

// Lines shown from top line t: a page, or what is left of a short document.
uint16_t lines_on_page(uint16_t t) {
    return static_cast<uint16_t>(std::min<uint32_t>(page_lines, line_count() - t));
}

uint16_t invalid_top() { return static_cast<uint16_t>(help_document.entry_count + 1); }

void draw_status_bar() {
    screen::fill_rect(1, status_bar_row, 80, status_bar_row, screen::screen_scheme.bar_attr / 16);
    screen::set_text_attr(screen::screen_scheme.bar_attr);
    for (int i = 0; i < status_bar_entries; ++i) {
        const StatusBarEntry& entry = StatusBarTable[i];
        pc::console_move_cursor(entry.column, status_bar_row);
        pc::console_write(entry.label);
        pager.zone_rows[i] = status_bar_row;
        pager.zone_left_columns[i] = entry.column;
        pager.zone_right_columns[i] =
            static_cast<uint8_t>(entry.column + std::strlen(entry.label) - 1);
    }
}

// The match, drawn over the plain text when its line is on the page.
void draw_match(uint16_t t) {
    const uint16_t match = search_state.match_offset;
    for (uint16_t k = t; k < t + lines_on_page(t); ++k) {
        if (!(line_entry(k) <= match && match < line_entry(static_cast<uint16_t>(k + 1)))) continue;
        // A keyword may hold a CR or LF and match across the line's end: only the
        // part on this line is drawn, never the next line's bytes after it.
        const uint16_t line_end = static_cast<uint16_t>(line_entry(static_cast<uint16_t>(k + 1)) - 2);
        const uint16_t on_line = match < line_end ? static_cast<uint16_t>(line_end - match) : 0;
        const uint16_t length = std::min(search_state.keyword_length, on_line);
        const uint32_t column = column_of_offset(line_entry(k), match);
        if (column <= pc::screen_columns && length > 0)
            draw_document_line(static_cast<uint16_t>(column), static_cast<uint16_t>(k - t + first_text_row),
                               match, length, 1);
        return;
    }
}

void page_step(uint16_t t) {
    if (line_count() == 0) {
        // Nothing to show, and nothing a search could find.
        pager.page_start = pager.page_end = help_document.size;
    } else {
        pager.page_start = line_entry(t);
        pager.page_end = line_entry(static_cast<uint16_t>(t + lines_on_page(t)));
    }
    if (t == pager.drawn_top) return;  // already on screen, highlight included
    pager.drawn_top = t;
    screen::hide_mouse();
    screen::fill_rect(1, first_text_row, 80, first_text_row + page_lines - 1,
                      screen::screen_scheme.text_attr / 16);
    for (uint16_t i = 0; i < lines_on_page(t); ++i) {
        const uint16_t start = line_entry(static_cast<uint16_t>(t + i));
        const uint16_t next = line_entry(static_cast<uint16_t>(t + i + 1));
        draw_document_line(1, static_cast<uint16_t>(i + first_text_row), start,
                           static_cast<uint16_t>(next - start - 2), 0);
    }
    if (search_state.keyword_length != 0) draw_match(t);
}

// The match's line on the sixth text row, unless the page is the first or the last.
uint16_t top_line_for_match() {
    const uint16_t l = line_of_offset(search_state.match_offset);
    if (l < match_lines_above) return 0;
    return std::min<uint16_t>(static_cast<uint16_t>(l - match_lines_above), last_top_line());
}

void carry_out(SearchEnd end) {
    if (end == SearchEnd::follow_match) pager.top_line = top_line_for_match();
    pager.drawn_top = invalid_top();
    page_step(pager.top_line);
}

// The top line a scrolling choice asks for.
uint16_t scrolled_top(int16_t choice, uint16_t t) {
    const uint16_t last = last_top_line();
    switch (choice) {
        case line_up: return t <= 1 ? 0 : static_cast<uint16_t>(t - 1);
        case line_down: return std::min<uint16_t>(static_cast<uint16_t>(t + 1), last);
        case page_up: return t > page_move ? static_cast<uint16_t>(t - page_move) : 0;
        case page_down: return std::min<uint16_t>(static_cast<uint16_t>(t + page_move), last);
        case home: return 0;
        default: return last;  // End
    }
}

// The top line after the wheel turned: bounded by the document as Up and Down are.
uint16_t wheeled_top(int16_t notches, uint16_t t) {
    const int32_t top = t + notches * wheel_lines;
    return static_cast<uint16_t>(std::clamp<int32_t>(top, 0, last_top_line()));
}

// The wheel scrolls this pager and nothing else: notches turned while another
// screen was up (the menu, the search field, a message box) are dropped when
// the pager has the screen again.
void drop_wheel_notches() { screen::mouse_wheel_count(); }

}  // namespace

void run_pager(uint16_t offset, uint16_t search_first) {
    screen::hide_mouse();
    draw_status_bar();
    pc::console_set_cursor_shape(pc::CursorShape::none);
    pager.drawn_top = invalid_top();
    search_state.keyword_length = 0;
    pager.top_line = search_first ? 0 : std::min(line_of_offset(offset), last_top_line());
    page_step(pager.top_line);
    if (search_first) carry_out(search_dialog(pager.page_start, pager.page_end));
    drop_wheel_notches();

    for (;;) {
        screen::hot_zone_table = {pager.zone_rows, pager.zone_right_columns, pager.zone_left_columns};
        screen::show_mouse();
        int16_t notches = 0;
        const int16_t choice = screen::get_choice_or_wheel(status_bar_keys, screen::extended_keys,
                                                           screen::without_cursor, notches);
        switch (choice) {
            case screen::wheel_turned:
                pager.top_line = wheeled_top(notches, pager.top_line);
                page_step(pager.top_line);
                break;
            case leave:
                pc::console_set_cursor_shape(pc::CursorShape::normal);
                return;
            case alt_s:
                carry_out(search_dialog(pager.page_start, pager.page_end));
                drop_wheel_notches();
                break;
            case f3:
                carry_out(find_again(pager.page_start, pager.page_end));
                drop_wheel_notches();
                break;
            default:
                pager.top_line = scrolled_top(choice, pager.top_line);
                page_step(pager.top_line);
                break;
        }
    }
}

}  // namespace help
