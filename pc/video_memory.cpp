#include "pc/video_memory.h"

namespace pc {
namespace {
uint16_t cells[screen_cells];
}

void poke_cell(uint16_t, unsigned index, uint16_t cell) {
    if (index < screen_cells) cells[index] = cell;
}

uint16_t peek_cell(uint16_t, unsigned index) {
    return index < screen_cells ? cells[index] : 0;
}

const uint16_t* video_cells() { return cells; }

void reset_video_memory_for_tests() {
    for (uint16_t& cell : cells) cell = 0;
}

}  // namespace pc
