// Start-up with its configuration file and its title screen: what comes before
// what, and what a broken file leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/dos_path.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/launch_mode.h"
#include "screen/orderly_exit.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"
#include "tests/headless/snapshot.h"

namespace fs = std::filesystem;

namespace {

// Each test in a directory of its own, the current directory where the
// configuration file is looked for first.
class StartUpConfiguration : public testing::Test {
protected:
    void SetUp() override { dir_ = scratch_.path(); }

    void write_file(const fs::path& relative, const std::string& bytes) {
        std::ofstream(dir_ / relative, std::ios::binary) << bytes;
    }

    // start_up with these arguments after argument 0: -1 when it returned, else
    // the exit code. The strings live as long as the test: slot 5 refers into
    // argument 0.
    int run_start_up(std::vector<std::string> arguments) {
        arguments_ = std::move(arguments);
        arguments_.insert(arguments_.begin(), "C:\\QNT\\QNTHELP.EXE");
        argv_.clear();
        for (std::string& a : arguments_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        return headless::exit_code_of(
            [&] { app::start_up(static_cast<int>(arguments_.size()), argv_.data()); });
    }

    static std::vector<uint16_t> screen_cells() {
        return std::vector<uint16_t>(pc::video_cells(), pc::video_cells() + pc::screen_cells);
    }
    static bool title_on_screen() { return headless::text_at(27, 7, 20) == "QUENTARA version 5.0"; }

    // A broken file ends start-up before the screen is touched, and the exit
    // still gives blinking back: the arguments are examined only after the
    // configuration, so this holds for a controlled launch too.
    void expect_broken_file_ends_cleanly(std::vector<std::string> arguments) {
        write_file("CONFIG.QNT", "$DRIVE\r\nA:\r\n\r\n$PATH\r\n");
        const std::vector<uint16_t> before = screen_cells();
        EXPECT_EQ(run_start_up(std::move(arguments)), 0);
        EXPECT_EQ(headless::standard_output(), "\aCONFIG.QNT : error on line 4\n\n");
        EXPECT_EQ(screen_cells(), before);
        EXPECT_EQ(screen::screen_ready, 0);
        EXPECT_EQ(pc::video_call_log().blink_calls, 1);
        EXPECT_EQ(pc::video_call_log().last_blink_bl, 1);
        EXPECT_TRUE(pc::blink_enabled());
        EXPECT_EQ(headless::waits(), 0);
    }

    headless::ScratchDirectory scratch_;
    fs::path dir_;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
};

TEST_F(StartUpConfiguration, ABrokenFileInAControlledLaunchStillRestoresBlinking) {
    expect_broken_file_ends_cleanly({"CTRL"});
}

TEST_F(StartUpConfiguration, ABrokenFileInADirectLaunchShowsNoTitle) {
    expect_broken_file_ends_cleanly({});
}

TEST_F(StartUpConfiguration, ADirectLaunchShowsTheTitleThenProbesThenWaitsForOneKey) {
    pc::mouse_install(true);
    write_file("CONFIG.QNT", "$SYSPATH\r\nc:\\somewhere\r\n");
    headless::on_next_wait([] {
        EXPECT_TRUE(title_on_screen());
        EXPECT_EQ(screen::launch_mode.mouse_in_use, 0xFF);  // the probe came first
        EXPECT_FALSE(pc::mouse_cursor_shown());
        EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
        // The configuration was read before any of it.
        EXPECT_STREQ(files::search_directories.slots[0], "C:\\SOMEWHERE\\");
        headless::click(pc::mouse_left_button, 40, 12);  // a click does not end the wait
    });
    headless::on_next_wait([] { headless::type("xy"); });
    EXPECT_EQ(run_start_up({}), -1);
    EXPECT_EQ(headless::waits(), 2);
    // One key was taken, the other is left for the menu.
    ASSERT_FALSE(pc::keyboard_empty());
    EXPECT_EQ(pc::pop_key(), 'y');
    // The click is still pending: the wait never asked for it.
    EXPECT_EQ(pc::mouse_release_info(pc::mouse_left_button).count, 1);
    EXPECT_TRUE(title_on_screen());
}

TEST_F(StartUpConfiguration, AControlledLaunchShowsNoTitleAndDoesNotWait) {
    EXPECT_EQ(run_start_up({"CTRL"}), -1);
    EXPECT_EQ(headless::waits(), 0);
    const std::vector<uint16_t> cells = screen_cells();
    EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](uint16_t c) { return c == 0x0720; }));
}

TEST_F(StartUpConfiguration, AConfiguredDirectoryInAnyCaseFindsTheDocument) {
    fs::create_directories(dir_ / "Tools" / "help");
    write_file("Tools/help/qnt50.doc", "the document in the configured directory");
    write_file("QNT50.DOC", "the document in the current directory");
    std::string directory = pc::dos_path_of((dir_ / "tools" / "HELP").string());
    for (char& c : directory)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    write_file("CONFIG.QNT", "$SYSPATH\r\n" + directory + "\r\n");

    ASSERT_EQ(run_start_up({"CTRL"}), -1);
    const char* slot1 = files::search_directories.slots[0];
    int16_t handle = -1;
    ASSERT_EQ(files::open_in_search_directories("QNT50.DOC", handle, files::open_for_input, 1, 0), 0);
    uint8_t text[64] = {};
    int32_t n = pc::dos_read(handle, text, sizeof text - 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), n > 0 ? n : 0),
              "the document in the configured directory");
    // Start-up's last step put the place of the document past the directory.
    const uint8_t* document_place = files::arena_address(files::memory_arena.free_paragraph, 0);
    EXPECT_GT(document_place, reinterpret_cast<const uint8_t*>(slot1) + std::strlen(slot1));
}

TEST_F(StartUpConfiguration, TheAtArgumentIsNotALaunchWord) {
    write_file("MY.CFG", "$IMGPATH\r\ni:\\\r\n");
    EXPECT_EQ(run_start_up({"@MY.CFG", "CTRL"}), -1);
    EXPECT_EQ(screen::launch_mode.controlled, 1);
    EXPECT_STREQ(files::search_directories.slots[1], "I:\\");
}

}  // namespace
