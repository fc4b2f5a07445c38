#pragma once
// The pager over the loaded help document: 23 lines on rows 2 to 24, a status bar
// of clickable key labels on row 25, scrolling, and the keyword search.
#include <cstdint>

namespace help {

constexpr uint16_t page_lines = 23;

// Shows the document from the line that holds offset (search_first 0), or from
// line 0 with the search dialog open (search_first 1). Returns on Esc or a right
// click, with the normal cursor on.
void run_pager(uint16_t offset, uint16_t search_first);

// run_pager's search_first.
constexpr uint16_t show_offset = 0;
constexpr uint16_t open_search_dialog = 1;

}  // namespace help
