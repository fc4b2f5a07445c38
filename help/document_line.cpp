#include "help/document_line.h"

#include <algorithm>
#include <cstring>

// Bytes become cells eight at a time with SSE2; QNT_PORTABLE_SEARCH leaves it
// out, as a machine without SSE2 would, so that the plain loop is built and
// tested too.
#if defined(__SSE2__) && !defined(QNT_PORTABLE_SEARCH)
#define QNT_BLOCK_CELLS
#include <emmintrin.h>
#endif

#include "help/help_document.h"
#include "pc/video_memory.h"
#include "screen/screen_scheme.h"

namespace help {
namespace {

constexpr uint8_t tab = 0x09;
constexpr uint8_t blank = 0x20;
constexpr uint32_t last_column = pc::screen_columns;

// Cells of the bytes, each in the attribute `high` (already shifted into the
// high byte).
uint16_t* cells_of_bytes(uint16_t* out, const uint8_t* bytes, uint32_t count, uint16_t high) {
#if defined(QNT_BLOCK_CELLS)
    const __m128i attribute = _mm_set1_epi8(static_cast<char>(high >> 8));
    for (; count >= 8; count -= 8, bytes += 8, out += 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(eight, attribute));
    }
#endif
    for (; count > 0; --count) *out++ = static_cast<uint16_t>(high | *bytes++);
    return out;
}

}  // namespace

void draw_document_line(uint16_t column, uint16_t row, uint16_t offset, uint16_t length,
                        uint16_t highlight) {
    const uint16_t text_attr = screen::screen_scheme.text_attr;
    const uint8_t attr = static_cast<uint8_t>(highlight ? text_attr : text_attr - 8);
    const uint16_t high = static_cast<uint16_t>(attr << 8);
    const uint16_t blank_cell = static_cast<uint16_t>(high | blank);
    const uint8_t* bytes = help_document.text + offset;
    // The cells from `column` on are made here, then stored into video memory
    // at once. A line wider than the screen is cut at its right edge: it must
    // never run on into the next row, nor from row 24 into the status bar.
    uint16_t cells[last_column + 1];
    uint16_t* out = cells;
    uint32_t c = column;
    uint32_t i = 0;
    while (i < length && c <= last_column) {
        if (bytes[i] == tab) {
            const uint32_t next = column_after_tab(c);
            for (; c < next && c <= last_column; ++c) *out++ = blank_cell;
            c = next;
            ++i;
            continue;
        }
        // The bytes up to the next tab, the line's end or the right edge.
        const uint32_t end = std::min<uint32_t>(length, i + (last_column + 1 - c));
        const void* next_tab = std::memchr(bytes + i, tab, end - i);
        const uint32_t run = (next_tab ? static_cast<uint32_t>(static_cast<const uint8_t*>(next_tab) - bytes) : end) - i;
        out = cells_of_bytes(out, bytes + i, run, high);
        i += run;
        c += run;
    }
    // Column c of this row is cell (row - 1) * 80 + c - 1.
    pc::store_cells(screen::screen_scheme.buffer_segment, (row - 1) * pc::screen_columns + column - 1, cells,
                    static_cast<unsigned>(out - cells));
}

uint32_t column_of_offset(uint16_t line_start, uint16_t offset) {
    uint32_t c = 1;
    for (uint32_t at = line_start; at < offset; ++at)
        c = help_document.text[at] == tab ? column_after_tab(c) : c + 1;
    return c;
}

}  // namespace help
