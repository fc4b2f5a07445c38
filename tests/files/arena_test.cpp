/*
 * Checks the memory arena, a block from the emulated DOS layer addressed as paragraph:offset pairs
 * of 16 bytes. Each test sets the block's misalignment, or refuses memory, before arena_allocate.
 * It then reads the free position and the end and scratch paragraphs from the shared memory_arena
 * state. arena_address and arena_room must map only positions inside the block. arena_advance and
 * position_add must move positions and keep offsets normalised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "files/memory_arena.h"
#include "pc/dos.h"
#include "pc/video_memory.h"
#include "tests/headless/headless_host.h"

using namespace files;

namespace {

// An expected paragraph:offset pair, whose linear value is paragraph * 16 + offset.
struct Position {
    uint16_t paragraph;
    uint16_t offset;
};

// Compares both halves of the free position, so a failure names the half that differs.
void expect_free_position(Position want) {
    EXPECT_EQ(memory_arena.free_paragraph, want.paragraph);
    EXPECT_EQ(memory_arena.free_offset, want.offset);
}

}  // namespace

TEST(ArenaAllocate, AlignedBlockStartsAtParagraphZero) {
    pc::dos_set_block_misalignment(0);
    arena_allocate();
    expect_free_position({0, 0});
    // With no misalignment the block spans 4480 paragraphs, 4480 * 16 = 71680 bytes, so the room
    // at 0:0 is arena_size and the room at 4479:15 is one byte.
    EXPECT_EQ(memory_arena.end_paragraph, 4480);
    // The scratch paragraph starts 1024 paragraphs past the free paragraph.
    EXPECT_EQ(memory_arena.scratch_paragraph, 1024);
    EXPECT_EQ(arena_address(0, 0), memory_arena.block);
    EXPECT_EQ(arena_room(0, 0), arena_size);
    // The last byte of the block is reachable, the one past it is not.
    ASSERT_NE(arena_address(4479, 15), nullptr);
    *arena_address(4479, 15) = 0xAA;
    EXPECT_EQ(arena_room(4479, 15), 1u);
    EXPECT_EQ(arena_address(4480, 0), nullptr);
    EXPECT_EQ(arena_room(4480, 0), 0u);
    // Paragraph 0xFFFF, far past the end, still gives no room.
    EXPECT_EQ(arena_room(0xFFFF, 15), 0u);
}

TEST(ArenaAllocate, MisalignedBlockKeepsItsOffsetInParagraphZero) {
    pc::dos_set_block_misalignment(4);
    arena_allocate();
    expect_free_position({0, 4});
    EXPECT_EQ(memory_arena.end_paragraph, 4480);
    EXPECT_EQ(memory_arena.scratch_paragraph, 1024);
    EXPECT_EQ(arena_address(0, 4), memory_arena.block);
    // Paragraph 1 begins 16 - 4 = 12 bytes into the block.
    EXPECT_EQ(arena_address(1, 0), memory_arena.block + 12);
    // The bytes of paragraph 0 before the block belong to someone else.
    for (uint16_t offset = 0; offset < 4; ++offset) {
        EXPECT_EQ(arena_address(0, offset), nullptr) << offset;
        EXPECT_EQ(arena_room(0, offset), 0u) << offset;
    }
    // The block ends 4 bytes into the end paragraph.
    EXPECT_EQ(arena_room(4480, 3), 1u);
    ASSERT_NE(arena_address(4480, 3), nullptr);
    *arena_address(4480, 3) = 0x55;
    EXPECT_EQ(arena_address(4480, 4), nullptr);
    EXPECT_EQ(arena_room(4480, 4), 0u);
}

TEST(ArenaAllocate, NothingIsAddressedBeforeTheAllocation) {
    // No arena_allocate runs in this test, and both calls then report no memory.
    EXPECT_EQ(arena_address(0, 0), nullptr);
    EXPECT_EQ(arena_room(0, 0), 0u);
}

TEST(ArenaAllocate, WithoutABlockTheProgramEndsWithOneLineAndCodeOne) {
    // With memory refused the allocation exits with code 1 after one printed line, and every
    // screen cell must match the copy taken before.
    pc::dos_set_memory_available(false);
    const std::vector<uint16_t> before(pc::video_cells(), pc::video_cells() + pc::screen_cells);
    EXPECT_EQ(headless::exit_code_of(arena_allocate), 1);
    EXPECT_EQ(headless::standard_output(), "memory allocation error\n");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::video_cells()));
}

TEST(ArenaAdvance, MovesTheFreePositionAndTheScratchParagraph) {
    pc::dos_set_block_misalignment(12);
    arena_allocate();
    expect_free_position({0, 12});
    arena_advance(7);
    // From 0:12, 7 bytes give linear 19, which is 1:3, and the scratch paragraph follows at 1 +
    // 1024.
    expect_free_position({1, 3});
    EXPECT_EQ(memory_arena.scratch_paragraph, 1025);

    // By 0 the position stays, and the scratch paragraph is set again all the same.
    memory_arena.scratch_paragraph = 0;
    arena_advance(0);
    expect_free_position({1, 3});
    EXPECT_EQ(memory_arena.scratch_paragraph, 1025);

    // Linear 19 + 29 = 48, which is exactly 3:0.
    arena_advance(29);
    expect_free_position({3, 0});
    EXPECT_EQ(memory_arena.scratch_paragraph, 1027);
}

TEST(PositionAdd, NormalisesWithoutLosingACarry) {
    struct Case {
        Position from;
        uint16_t count;
        Position to;
    };
    // Worked cases: 15 + 65535 = 65550 = 4096 * 16 + 14, from paragraph 300 the same count adds
    // 4096 paragraphs, and 0xFFFF + 4096 paragraphs wraps to 4095 in 16 bits.
    for (Case c : {Case{{0, 0}, 0, {0, 0}},
                   {{0, 12}, 7, {1, 3}},
                   {{0, 15}, 65535, {4096, 14}},
                   {{300, 15}, 65535, {4396, 14}},
                   {{2, 40}, 0, {4, 8}},  // an offset above 15 is normalised too
                   {{0, 0xFFFF}, 1, {4096, 0}},
                   // The paragraph is kept to 16 bits.
                   {{0xFFFF, 15}, 65535, {4095, 14}}}) {
        // position_add changes both values in place, so copies are passed.
        uint16_t paragraph = c.from.paragraph, offset = c.from.offset;
        position_add(paragraph, offset, c.count);
        EXPECT_EQ(paragraph, c.to.paragraph) << c.from.paragraph << ":" << c.from.offset << "+" << c.count;
        EXPECT_EQ(offset, c.to.offset) << c.from.paragraph << ":" << c.from.offset << "+" << c.count;
    }
}
