#include "files/memory_arena.h"

#include <cstdint>

#include "pc/dos.h"

namespace files {

MemoryArena memory_arena;

namespace {

uint32_t linear_of(uint16_t paragraph, uint16_t offset) {
    return static_cast<uint32_t>(paragraph) * paragraph_size + offset;
}

// The distance of a position from the block's first byte, or -1 when the position
// lies before it or at or past its end (or nothing is allocated yet).
int64_t index_in_block(uint16_t paragraph, uint16_t offset) {
    if (!memory_arena.block) return -1;
    int64_t index = static_cast<int64_t>(linear_of(paragraph, offset)) - memory_arena.block_offset;
    return index >= 0 && index < static_cast<int64_t>(arena_size) ? index : -1;
}

}  // namespace

void arena_allocate() {
    uint8_t* block = pc::dos_allocate(arena_size);
    if (!block) {
        // Nothing is set up yet: no screen to restore, no orderly exit to take.
        static const char message[] = "memory allocation error\n";
        pc::dos_write_stdout(message, sizeof message - 1);
        pc::dos_exit(1);
    }
    memory_arena.block = block;
    memory_arena.block_offset =
        static_cast<uint16_t>(reinterpret_cast<uintptr_t>(block) % paragraph_size);
    memory_arena.free_paragraph = 0;
    memory_arena.free_offset = memory_arena.block_offset;
    memory_arena.end_paragraph =
        static_cast<uint16_t>((memory_arena.block_offset + arena_size) / paragraph_size);
    memory_arena.scratch_paragraph = static_cast<uint16_t>(memory_arena.free_paragraph + scratch_distance);
}

void position_add(uint16_t& paragraph, uint16_t& offset, uint16_t count) {
    const uint32_t linear = linear_of(paragraph, offset) + count;
    paragraph = static_cast<uint16_t>(linear / paragraph_size);
    offset = static_cast<uint16_t>(linear % paragraph_size);
}

void arena_advance(uint16_t count) {
    position_add(memory_arena.free_paragraph, memory_arena.free_offset, count);
    memory_arena.scratch_paragraph = static_cast<uint16_t>(memory_arena.free_paragraph + scratch_distance);
}

uint8_t* arena_address(uint16_t paragraph, uint16_t offset) {
    const int64_t index = index_in_block(paragraph, offset);
    return index < 0 ? nullptr : memory_arena.block + index;
}

void reset_memory_arena_for_tests() { memory_arena = MemoryArena{}; }

uint32_t arena_room(uint16_t paragraph, uint16_t offset) {
    const int64_t index = index_in_block(paragraph, offset);
    return index < 0 ? 0 : static_cast<uint32_t>(arena_size - index);
}

}  // namespace files
