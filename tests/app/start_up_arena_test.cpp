#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/video_memory.h"
#include "tests/headless/headless_host.h"

namespace {

// The arguments of a controlled launch whose configuration file does not exist,
// kept for the whole test: slot 5 refers into argument 0.
struct Arguments {
    std::string program = "C:\\QNT\\QNTHELP.EXE", ctrl = "CTRL", configuration = "@NOSUCH.QNT";
    char* argv[4] = {program.data(), ctrl.data(), configuration.data(), nullptr};
};

// The exit code, or -1 when start-up returned.
int run_start_up(Arguments& arguments) {
    return headless::exit_code_of([&] { app::start_up(3, arguments.argv); });
}

}  // namespace

TEST(StartUp, WithoutMemoryEndsWithCodeOneBeforeTheScreenIsTouched) {
    pc::dos_set_memory_available(false);
    const std::vector<uint16_t> before(pc::video_cells(), pc::video_cells() + pc::screen_cells);
    Arguments arguments;
    EXPECT_EQ(run_start_up(arguments), 1);
    EXPECT_EQ(headless::standard_output(), "memory allocation error\n");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::video_cells()));
    // Not through the orderly exit: the blink setting was never touched.
    EXPECT_EQ(pc::video_call_log().blink_calls, 0);
}

TEST(StartUp, EndsWithTheFreePositionOneParagraphUp) {
    // No directory is stored during start-up: the free position moves from where
    // the allocation put it to the next paragraph; the scratch one stays.
    pc::dos_set_block_misalignment(4);
    Arguments arguments;
    ASSERT_EQ(run_start_up(arguments), -1);
    EXPECT_EQ(files::memory_arena.free_paragraph, 1);
    EXPECT_EQ(files::memory_arena.free_offset, 4);
    EXPECT_EQ(files::memory_arena.scratch_paragraph, 1024);
    EXPECT_STREQ(files::search_directories.slots[4], "C:\\QNT\\");
    EXPECT_STREQ(files::search_directories.slots[5], "");
}
