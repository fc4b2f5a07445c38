#pragma once
// The one block of 71,680 bytes taken at start-up and never given back. Buffers
// are placed in it by position, in 16-byte paragraphs, and never released.
#include <cstdint>

namespace files {

constexpr uint32_t arena_size = 71680;
constexpr uint16_t paragraph_size = 16;
constexpr uint16_t scratch_distance = 1024;  // paragraphs from the free one to the scratch one

// Names the byte at paragraph x 16 + offset counted from the arena's base.
struct ArenaPosition {
    uint16_t paragraph;
    uint16_t offset;
};

// The base, paragraph 0, is the block's first byte rounded down to a multiple of
// 16. It is kept as the block's first byte and how far that byte lies past the
// base: an address before the block is never formed, only positions are.
struct MemoryArena {
    uint8_t* block = nullptr;     // the block's first byte; null until the allocation
    uint16_t block_offset = 0;    // 0..15: the first byte's offset in paragraph 0
    uint16_t free_paragraph = 0;
    uint16_t free_offset = 0;
    uint16_t end_paragraph = 0;
    uint16_t scratch_paragraph = 0;
};
extern MemoryArena memory_arena;

// Takes the block; without one, "memory allocation error" on standard output and
// exit code 1, before the screen is touched.
void arena_allocate();
// No block, as at load, for tests that share one process; the PC's block goes
// back with pc::reset_dos_memory_for_tests.
void reset_memory_arena_for_tests();
// paragraph:offset + count, normalised.
void position_add(uint16_t& paragraph, uint16_t& offset, uint16_t count);
// Moves the free position on by count, and the scratch paragraph with it.
void arena_advance(uint16_t count);

// The address of a position inside the block; null for a position outside it.
uint8_t* arena_address(uint16_t paragraph, uint16_t offset);
// How many bytes of the block lie from paragraph:offset to its end; 0 at or past
// the end, or before the block's first byte. Whoever places a buffer asks first:
// nothing may ever be written outside the block.
uint32_t arena_room(uint16_t paragraph, uint16_t offset);

}  // namespace files
