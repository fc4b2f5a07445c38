// A help document that the viewer cannot show whole: one of the bundled one's
// size behind a configuration of thousands of directory lines, which fills so
// much of the arena that the line table no longer fits, or one longer than the
// 65,533 bytes that are read. The viewer says so once, as it loads the document,
// and shows it to its last whole line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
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

// Line k of a document whose lines take width bytes with their CR LF.
std::string line_text(int k, int width) {
    char number[24];
    std::snprintf(number, sizeof number, "cut line %05d ", k);
    std::string text = number;
    text.resize(static_cast<size_t>(width - 2), '.');
    return text;
}

std::string document_of_lines(int lines, int width) {
    std::string document = "QUENTARA 5.0 HELP";
    for (int k = 0; k < lines; ++k) document += "\r\n" + line_text(k, width);
    return document;
}

// 5,000 directories of one letter: three bytes of arena each.
std::string configuration_that_fills_the_arena() {
    std::string configuration = "$SYSPATH\n";
    for (int k = 0; k < 5000; ++k) configuration += "x\n";
    return configuration;
}

struct CutCase {
    const char* name;
    int lines;
    int width;
    bool fill_the_arena;
};
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

// 1,360 lines of 41 bytes, over 55,000 bytes, need the arena that the
// directories took; 72,000 bytes of 72-byte lines are more than is read.
constexpr CutCase cut_cases[] = {
    {"ArenaFilledByTheConfiguration", 1360, 41, true},
    {"FileLongerThanIsRead", 1000, 72, false}};

class DocumentCut : public ::testing::TestWithParam<CutCase> {
protected:
    void SetUp() override {
        program = pc::dos_path_of(scratch.path().string()) + "\\QNTHELP.EXE";
        write_files(GetParam());
    }
    void write_files(const CutCase& c) {
        const std::string document = document_of_lines(c.lines, c.width);
        ASSERT_GT(document.size(), 55000u);
        std::ofstream("QNT50.DOC", std::ios::binary) << document;
        if (c.fill_the_arena) {
            const std::string configuration = configuration_that_fills_the_arena();
            ASSERT_LE(configuration.size(), 10240u);
            std::ofstream("CONFIG.QNT", std::ios::binary) << configuration;
        }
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

TEST_P(DocumentCut, ToldOnceThenSkipShowsWhatFitsToItsLastWholeLine) {
    const CutCase& c = GetParam();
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
        last_row = text_at(1, 24, 80);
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
    EXPECT_LT(last_line, c.lines - 1) << "the document was not cut";
    EXPECT_EQ(boxes, 1);
    const std::string expected = "QNT50.DOC too long: shown to line " + std::to_string(entries);
    EXPECT_EQ(message, expected + std::string(39 - expected.size(), ' '));
    // The last row shown is that line, whole.
    const std::string line = line_text(last_line, c.width);
    EXPECT_EQ(last_row, line + std::string(80 - line.size(), ' '));
    EXPECT_TRUE(second_topic_without_box);
}

TEST_P(DocumentCut, QuitAtTheNoticeEndsTheProgram) {
    bool asked = false;
    on_next_wait([] { type("b"); });
    on_next_wait([&] {
        asked = message_box_up();
        type("q");
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(asked);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentCut, ::testing::ValuesIn(cut_cases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });
