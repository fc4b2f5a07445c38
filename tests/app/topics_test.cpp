/*
 * Drives the whole program headlessly through its menu. Each test builds a 1500-line CR LF
 * document in which every shown line names its own number, then queues keystrokes and clicks with
 * on_next_wait so they run at the program's successive waits, and finally runs program_entry.
 * Values captured inside those callbacks are compared afterwards with the line that holds a
 * topic's offset from TopicTable, so a check passes only if the pager opened at the right place.
 * Each queue ends with a key or click that leaves the menu, so the run can finish with exit code
 * 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/menu_texts.h"
#include "app/program_entry.h"
#include "help/help_document.h"
#include "pc/dos_path.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"
#include "tests/headless/snapshot.h"

using headless::on_next_wait;
using headless::text_at;
using headless::type;

namespace {

constexpr int lines_in_document = 1500;

// Every line starts with "shown line ", five digits and a space, so its first 17 characters name
// exactly one line; the text fits the 48-byte buffer.
std::string line_text(int k) {
    char text[48];
    std::snprintf(text, sizeof text, "shown line %05d ......................", k);
    return text;
}

// The shown line that holds a byte offset of the document.
int line_holding(const std::string& document, size_t offset) {
    int line_ends = 0;
    for (size_t at = 0; at + 2 <= offset && at + 1 < document.size(); ++at)
        if (document[at] == '\r' && document[at + 1] == '\n') ++line_ends;
    return line_ends - 1;
}

// A controlled launch from a directory of its own that holds the document, so
// the opener finds it in the current directory.
class Topics : public ::testing::Test {
protected:
    void SetUp() override {
        directory = scratch.path().string();
        document = "QUENTARA 5.0 HELP";
        for (int k = 0; k < lines_in_document; ++k) document += "\r\n" + line_text(k);
        ASSERT_LE(document.size(), 65533u);
        // The file is written by relative name, so it lands in the current directory, where the
        // program looks for it.
        std::ofstream("QNT50.DOC", std::ios::binary) << document;
        // argv[0] names the program in the same directory, in DOS form.
        program = pc::dos_path_of(directory) + "\\QNTHELP.EXE";
    }
    // Prepends argv[0] and appends the null end that C's main expects. argv points into the
    // strings of arguments, which live until the call returns. The result is the program's exit
    // code.
    int run(std::vector<std::string> arguments = {"CTRL"}) {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        return headless::exit_code_of(
            [&] { app::program_entry(static_cast<int>(arguments.size()), argv.data()); });
    }
    headless::ScratchDirectory scratch;
    std::string directory, document, program;
};

// The first 17 cells of row 2 are the part of a line that names its number, enough to tell which
// line the pager shows there.
std::string shown_on_row_2() { return text_at(1, 2, 17); }

}  // namespace

TEST_F(Topics, EachEntryOpensItsTopicAtItsOffset) {
    // One run visits every topic, from the menu and back.
    std::vector<std::string> shown(app::topic_count);
    for (int entry = 0; entry < app::topic_count; ++entry) {
        // Entry B is key 'b', so entry n uses 'b' + n.
        const char key = static_cast<char>('b' + entry);
        on_next_wait([=] { type(std::string(1, key)); });
        // shown is captured by reference because run() fills it later. entry is captured by value
        // because the loop moves on before the callback runs.
        on_next_wait([&shown, entry] {
            shown[entry] = shown_on_row_2();
            type("\x1b");
        });
    }
    // The last Escape, given at the menu, ends the program.
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run(), 0);
    for (int entry = 0; entry < app::topic_count; ++entry)
        EXPECT_EQ(shown[entry], line_text(line_holding(document, app::TopicTable[entry])).substr(0, 17))
            << "entry " << static_cast<char>('B' + entry);
}

TEST_F(Topics, TheFirstTopicLoadsTheDocumentAndLaterOnesDoNotReadItAgain) {
    int16_t handle_after_load = -1;
    const uint8_t* text_after_load = nullptr;
    std::string second_topic;
    on_next_wait([] { type("b"); });
    on_next_wait([&] {
        // Records the handle and text pointer right after the first load; the second topic must
        // reuse both.
        handle_after_load = help::help_document.handle;
        text_after_load = help::help_document.text;
        // Gone from the disk: a second read would fail with a message box.
        std::remove("QNT50.DOC");
        type("\x1b");
    });
    // 'c' is entry C, which is TopicTable[1].
    on_next_wait([] { type("c"); });
    on_next_wait([&] {
        second_topic = shown_on_row_2();
        EXPECT_EQ(help::help_document.handle, handle_after_load);
        EXPECT_EQ(help::help_document.text, text_after_load);
        type("\x1b");
    });
    // 'l' is entry L, which leaves the menu and ends the run.
    on_next_wait([] { type("l"); });
    EXPECT_EQ(run(), 0);
    EXPECT_NE(handle_after_load, -1);
    EXPECT_EQ(second_topic, line_text(line_holding(document, app::TopicTable[1])).substr(0, 17));
    // The menu's end closes the document's file.
    EXPECT_EQ(help::help_document.handle, -1);
}

TEST_F(Topics, KeywordSearchEntryOpensTheTopWithTheDialog) {
    std::string title, top;
    on_next_wait([] { type("A"); });
    on_next_wait([&] {
        // Read while the dialog is up, before any search text is typed.
        title = text_at(21, 13, 15);
        top = shown_on_row_2();
        type("line 00040\r");
    });
    on_next_wait([&] {
        top = shown_on_row_2();
        type("\x1b");
    });
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(title, "Keyword  search");
    EXPECT_EQ(top, line_text(35).substr(0, 17));
}

TEST_F(Topics, LeavingThePagerDrawsTheWholeMenuAgainWithItsZones) {
    // With the driver installed and the MOUSE argument given, the menu takes clicks.
    pc::mouse_install(true);
    std::string menu_before, menu_after, title_bar_in_pager;
    on_next_wait([&] {
        menu_before = headless::screen_snapshot();
        type("d");
    });
    on_next_wait([&] {
        title_bar_in_pager = text_at(25, 1, 21);
        headless::click(1, 40, 12);  // a right click leaves the pager
    });
    on_next_wait([&] {
        menu_after = headless::screen_snapshot();
        // This click can end the run only if leaving the pager set up the menu's click zones
        // again; the snapshot compare covers the drawn screen.
        headless::click(0, 26, 16);  // entry L, "Return to main menu"
    });
    EXPECT_EQ(run({"CTRL", "MOUSE"}), 0);
    EXPECT_EQ(title_bar_in_pager, "Quentara   ---   HELP");
    EXPECT_FALSE(menu_before.empty());
    EXPECT_EQ(menu_after, menu_before);
}

TEST_F(Topics, UpAtTheMenuOpensTopicH) {
    std::string shown;
    // Up at the menu opens entry H, index 6 in TopicTable.
    on_next_wait([] { headless::press_extended(pc::scan::up); });
    on_next_wait([&] {
        shown = shown_on_row_2();
        type("\x1b");
    });
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown, line_text(line_holding(document, app::TopicTable[6])).substr(0, 17));
}

TEST_F(Topics, WithoutTheDocumentSkipEndsTheMenu) {
    // Without the document, the first topic choice shows a message box over the menu. 's' in that
    // box ends the menu, and no file handle stays open.
    std::remove("QNT50.DOC");
    std::string message;
    bool menu_under_box = false;
    on_next_wait([] { type("e"); });
    on_next_wait([&] {
        message = text_at(20, 14, 33);
        menu_under_box = text_at(25, 1, 21) == "Quentara   ---   HELP";
        type("s");
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(message, "Can not open input file QNT50.DOC");
    EXPECT_TRUE(menu_under_box);
    EXPECT_EQ(help::help_document.handle, -1);
}
