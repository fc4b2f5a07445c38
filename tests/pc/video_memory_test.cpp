/*
 * Checks that the PC video memory stores of fill_cells and store_cells leave the same cells as
 * storing one cell after another with out-of-range cells dropped. It also checks that each store
 * marks the rows it touched in a set that take_written_rows returns and then clears. Every case
 * resets memory and takes the rows first, so the marks the reset leaves do not count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/video_memory.h"

namespace {

// Copies the screen_cells cells of video memory as they stand now.
std::vector<uint16_t> all_cells() { return std::vector<uint16_t>(pc::video_cells(), pc::video_cells() + pc::screen_cells); }

// The cells that one store after another, as poke_cell stores them, leaves.
std::vector<uint16_t> cells_after_pokes(int index, const std::vector<uint16_t>& values) {
    std::vector<uint16_t> expected = all_cells();
    for (size_t i = 0; i < values.size(); ++i) {
        // Done in long long, so a negative index such as -85 stays negative instead of wrapping as
        // a size_t.
        const long long at = index + static_cast<long long>(i);
        if (at >= 0 && at < pc::screen_cells) expected[static_cast<size_t>(at)] = values[i];
    }
    return expected;
}

struct SpanCase {
    int index;
    unsigned count;
    // Bit r is set for each row r written; {75, 10} covers cells 75 to 84 of rows 0 and 1, so 3,
    // and {79, 82} reaches cell 160 of row 2, so 7.
    uint32_t rows;  // written
};
// Inside a row, over rows' ends, clipped at either end of memory, and wholly outside.
const SpanCase span_cases[] = {
    {0, 1, 1u << 0},         {5, 7, 1u << 0},      {75, 10, 3u << 0},   {0, 2000, pc::all_rows},
    {1990, 20, 1u << 24},    {-3, 5, 1u << 0},     {-85, 170, 3u << 0}, {-10, 10, 0},
    {2000, 4, 0},            {1999, 1, 1u << 24},  {79, 82, 7u << 0},   {160, 0, 0},
    {-1000000, 3000000, pc::all_rows},
};

}  // namespace

TEST(VideoMemory, FillsAndArraysStoreAsCellByCellAndMarkTheirRows) {
    for (const SpanCase& c : span_cases) {
        for (bool fill : {true, false}) {
            // The reset marks every row, so the marks are taken before the store under test.
            pc::reset_video_memory_for_tests();
            pc::take_written_rows();
            std::vector<uint16_t> values(c.count);
            // A store gets a different value at each offset, so a cell written at the wrong place
            // shows.
            for (size_t i = 0; i < values.size(); ++i) values[i] = fill ? 0x1F41 : static_cast<uint16_t>(0x0700 + i % 256);
            const std::vector<uint16_t> expected = cells_after_pokes(c.index, values);
            if (fill)
                pc::fill_cells(pc::colour_segment, c.index, c.count, 0x1F41);
            else
                pc::store_cells(pc::mono_segment, c.index, values.data(), c.count);
            EXPECT_EQ(all_cells(), expected) << (fill ? "fill" : "store") << " at " << c.index << ", " << c.count;
            EXPECT_EQ(pc::take_written_rows(), c.rows) << (fill ? "fill" : "store") << " at " << c.index << ", " << c.count;
        }
    }
}

TEST(VideoMemory, WrittenRowsAreKeptUntilTakenWhetherTheCellsChangedOrNot) {
    pc::reset_video_memory_for_tests();
    EXPECT_EQ(pc::take_written_rows(), pc::all_rows);  // nothing shown yet
    EXPECT_EQ(pc::take_written_rows(), 0u);
    // Cell 80 is the first of row 1, so row 1 is marked although its value does not change.
    pc::poke_cell(pc::colour_segment, 80, 0);  // the value it had
    pc::poke_cell(pc::colour_segment, 1999, 0x0741);
    pc::poke_cell(pc::colour_segment, 2000, 0x0741);  // dropped: marks nothing
    EXPECT_EQ(pc::peek_cell(pc::colour_segment, 80), 0);
    EXPECT_EQ(pc::take_written_rows(), (1u << 1) | (1u << 24));
    EXPECT_EQ(pc::take_written_rows(), 0u);
}
