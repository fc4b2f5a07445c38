// A configuration of thousands of directory lines fills so much of the arena
// that a help document of the bundled one's size no longer fits with its line
// table: the viewer says so once, as it loads the document, and shows what fits.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "help/help_document.h"
#include "pc/dos_path.h"
#include "pc/keyboard.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"
#include "tests/headless/snapshot.h"

using headless::on_next_wait;
using headless::text_at;
using headless::type;

namespace {

constexpr int lines_in_document = 1360;

std::string line_text(int k) {
    char text[48];
    std::snprintf(text, sizeof text, "cut line %05d ........................", k);
    return text;
}

class DocumentCut : public ::testing::Test {
protected:
    void SetUp() override {
        std::string document = "QUENTARA 5.0 HELP";
        for (int k = 0; k < lines_in_document; ++k) document += "\r\n" + line_text(k);
        ASSERT_GT(document.size(), 55000u);
        std::ofstream("QNT50.DOC", std::ios::binary) << document;
        // 5,000 directories of one letter: three bytes of arena each.
        std::string configuration = "$SYSPATH\n";
        for (int k = 0; k < 5000; ++k) configuration += "x\n";
        ASSERT_LE(configuration.size(), 10240u);
        std::ofstream("CONFIG.QNT", std::ios::binary) << configuration;
        program = pc::dos_path_of(scratch.path().string()) + "\\QNTHELP.EXE";
    }
    int run() {
        std::string control = "CTRL";
        char* argv[] = {program.data(), control.data(), nullptr};
        return headless::exit_code_of([&] { app::program_entry(2, argv); });
    }
    headless::ScratchDirectory scratch;
    std::string program;
};

bool message_box_up() { return text_at(20, 17, 11) == "Quit / Skip"; }

}  // namespace

TEST_F(DocumentCut, ToldOnceThenSkipShowsWhatFitsToItsLastLine) {
    int boxes = 0;
    std::string message, last_row;
    bool second_topic_without_box = false;
    on_next_wait([] { type("b"); });
    on_next_wait([&] {
        boxes += message_box_up();
        message = text_at(20, 14, 39);
        type("s");
    });
    on_next_wait([] { headless::press_extended(pc::scan::end); });
    on_next_wait([&] {
        last_row = text_at(1, 24, 39);
        type("\x1b");
    });
    on_next_wait([] { type("c"); });
    on_next_wait([&] {
        second_topic_without_box = !message_box_up() && text_at(43, 25, 2) == "F3";
        type("\x1b");
    });
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run(), 0);

    const uint16_t entries = help::help_document.entry_count;
    ASSERT_GE(entries, 2);
    const int last_line = entries - 2;  // the last line the table holds
    EXPECT_LT(last_line, lines_in_document - 1) << "the document was not cut";
    EXPECT_EQ(boxes, 1);
    const std::string expected = "QNT50.DOC too long: shown to line " + std::to_string(entries);
    EXPECT_EQ(message, expected + std::string(39 - expected.size(), ' '));
    EXPECT_EQ(last_row, line_text(last_line));
    EXPECT_TRUE(second_topic_without_box);
}

TEST_F(DocumentCut, QuitAtTheNoticeEndsTheProgram) {
    bool asked = false;
    on_next_wait([] { type("b"); });
    on_next_wait([&] {
        asked = message_box_up();
        type("q");
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(asked);
}
