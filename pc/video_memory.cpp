#include "pc/video_memory.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

uint16_t cells[screen_cells];
// Nothing has been shown yet: every row counts as written.
uint32_t written_rows = all_rows;

void mark_written(unsigned first, unsigned last) {
    const unsigned first_row = first / screen_columns, last_row = last / screen_columns;
    written_rows |= (2u << last_row) - (1u << first_row);
}

// The cells of [index, index + count) that lie in video memory: from `first`,
// `count` of them, and `skipped` cells of the caller's dropped at the front.
struct Span {
    unsigned first, count, skipped;
};

Span span_in_memory(int index, unsigned count) {
    const long long begin = std::max<long long>(index, 0);
    const long long end = std::min<long long>(static_cast<long long>(index) + count, screen_cells);
    if (begin >= end) return Span{0, 0, 0};
    return Span{static_cast<unsigned>(begin), static_cast<unsigned>(end - begin),
                static_cast<unsigned>(begin - index)};
}

}  // namespace

void poke_cell(uint16_t, unsigned index, uint16_t cell) {
    if (index >= screen_cells) return;
    cells[index] = cell;
    written_rows |= 1u << (index / screen_columns);
}

void fill_cells(uint16_t, int index, unsigned count, uint16_t cell) {
    const Span span = span_in_memory(index, count);
    if (span.count == 0) return;
    uint16_t* to = cells + span.first;
    unsigned left = span.count;
    // Eight cells at a time, a plain loop of one cell at a time costing a few
    // instructions for each of the thousands of cells a page fills.
    const uint64_t four = cell * 0x0001000100010001ull;
    const uint64_t eight[2] = {four, four};
    for (; left >= 8; left -= 8, to += 8) std::memcpy(to, eight, sizeof eight);
    for (; left > 0; --left) *to++ = cell;
    mark_written(span.first, span.first + span.count - 1);
}

void store_cells(uint16_t, int index, const uint16_t* from, unsigned count) {
    const Span span = span_in_memory(index, count);
    if (span.count == 0) return;
    std::memcpy(cells + span.first, from + span.skipped, span.count * sizeof cells[0]);
    mark_written(span.first, span.first + span.count - 1);
}

uint16_t peek_cell(uint16_t, unsigned index) {
    return index < screen_cells ? cells[index] : 0;
}

const uint16_t* video_cells() { return cells; }

uint32_t take_written_rows() {
    const uint32_t rows = written_rows;
    written_rows = 0;
    return rows;
}

void reset_video_memory_for_tests() {
    for (uint16_t& cell : cells) cell = 0;
    written_rows = all_rows;
}

}  // namespace pc
