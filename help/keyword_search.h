#pragma once
// The keyword search inside the pager: the dialog that asks for a keyword, the
// search from the page on screen, and find again.
#include <cstdint>

namespace help {

constexpr uint16_t max_keyword_length = 19;

// The remembered keyword and its last match, for one run of the pager.
struct SearchState {
    char keyword[max_keyword_length + 1] = {};
    uint16_t keyword_length = 0;  // 0: no keyword remembered
    uint16_t match_offset = 0;    // where the last search found the keyword
};
extern SearchState search_state;
// No keyword, as at load, for tests that share one process.
void reset_keyword_search_for_tests();

// How a search leaves the pager: draw the page on screen anew, or move to the
// match at search_state.match_offset.
enum class SearchEnd : uint8_t { redraw_page, follow_match };

// Asks for a keyword and searches from page_start, the first byte of the page on
// screen; page_end is the first byte past it.
SearchEnd search_dialog(uint16_t page_start, uint16_t page_end);

// Searches on with the remembered keyword: past the last match while it is on the
// page, else from page_start. Without a keyword, the dialog.
SearchEnd find_again(uint16_t page_start, uint16_t page_end);

}  // namespace help
