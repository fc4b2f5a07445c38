#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "help/help_document.h"
#include "pc/dos.h"
#include "pc/dos_path.h"
#include "tests/headless/scratch_directory.h"
#include "tests/help/help_fixture.h"

using namespace help;
using headless::text_at;

namespace {

// A directory of its own for each test, searched through every slot.
class DocumentLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        help_test::set_up_screen();
        help_test::set_up_arena();
        directory = scratch.path().string();
        prefix = pc::dos_path_of(directory) + "\\";
        for (const char*& slot : files::search_directories.slots) slot = prefix.c_str();
    }
    void write_document(const std::string& text) {
        std::ofstream(directory + "/QNT50.DOC", std::ios::binary) << text;
    }
    headless::ScratchDirectory scratch;
    std::string directory, prefix;
};

// Lines of "x" of the given width, each after a CR LF, to at least size bytes.
std::string document_of_size(size_t size, size_t width) {
    std::string text = "FIRST";
    while (text.size() < size) text += "\r\n" + std::string(width, 'x');
    text.resize(size);
    return text;
}

// Every line ends where a CR LF stands, and the end entry is size + 2.
void expect_consistent_table() {
    const HelpDocument& d = help_document;
    ASSERT_GE(d.entry_count, 2);
    for (uint16_t k = 0; k + 1 < d.entry_count; ++k) {
        const uint16_t start = line_entry(k);
        ASSERT_EQ(d.text[start - 2], '\r') << k;
        ASSERT_EQ(d.text[start - 1], '\n') << k;
        ASSERT_LT(start, line_entry(static_cast<uint16_t>(k + 1))) << k;
    }
    EXPECT_EQ(line_entry(static_cast<uint16_t>(d.entry_count - 1)), d.size + 2u);
    EXPECT_LE(d.line_table + 2u * d.entry_count, files::memory_arena.block + files::arena_size);
}

}  // namespace

TEST_F(DocumentLoadTest, LoadsTheWholeFileAndKeepsItOpen) {
    const std::string text = help_test::numbered_document(50);
    write_document(text);
    help_document.handle = -1;
    EXPECT_EQ(load_help_document(), 0);
    EXPECT_NE(help_document.handle, -1);
    EXPECT_EQ(help_document.size, text.size());
    EXPECT_EQ(help_document.text, files::arena_address(files::memory_arena.free_paragraph, 0));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(help_document.text), text.size()), text);
    EXPECT_EQ(line_count(), 50);
    expect_consistent_table();
    // The file stays open, read to its end.
    uint8_t byte;
    const int16_t handle = help_document.handle;
    EXPECT_EQ(pc::dos_read(handle, &byte, 1), 0);
    close_help_document();
    EXPECT_EQ(help_document.handle, -1);
    EXPECT_EQ(pc::dos_read(handle, &byte, 1), -1);
}

TEST_F(DocumentLoadTest, AFileOfAtMost65533BytesIsReadWhole) {
    for (size_t size : {65532u, 65533u}) {
        // The read takes the whole file: no notice (it would wait for a key), and
        // the last line, however it ends, is shown.
        write_document(document_of_size(size, 77));
        files::memory_arena.free_paragraph = 1;
        ASSERT_EQ(load_help_document(), 0);
        EXPECT_EQ(help_document.size, size) << size;
        expect_consistent_table();
        EXPECT_EQ(line_entry(static_cast<uint16_t>(help_document.entry_count - 1)), size + 2) << size;
        // Past the end is the last line, and it ends at the last byte read.
        const uint16_t last = line_of_offset(0xFFFF);
        EXPECT_EQ(last, line_count() - 1) << size;
        close_help_document();
    }
}

TEST_F(DocumentLoadTest, LessRoomInTheArenaCutsTheTextToFitItsTable) {
    // A configuration that stored many directory strings leaves less of the arena
    // behind the free paragraph; text, pattern and table must all stay inside it.
    files::memory_arena.free_paragraph = 961;
    write_document(document_of_size(70000, 30));
    headless::on_next_wait([] { headless::type("s"); });
    ASSERT_EQ(load_help_document(), 0);
    const uint32_t room = files::arena_room(961, 0);
    EXPECT_LT(help_document.size, room);
    expect_consistent_table();
    EXPECT_GT(line_count(), 100);
}

TEST_F(DocumentLoadTest, NoRoomAtAllGivesADocumentWithoutLines) {
    files::memory_arena.free_paragraph = files::memory_arena.end_paragraph;
    write_document(help_test::numbered_document(10));
    headless::on_next_wait([] { headless::type("s"); });
    EXPECT_EQ(load_help_document(), 0);
    EXPECT_EQ(help_document.size, 0);
    EXPECT_EQ(help_document.entry_count, 0);
}

TEST_F(DocumentLoadTest, AMissingFileIsReportedAndSkipLetsTheLoadFail) {
    std::string message;
    headless::on_next_wait([&] {
        message = text_at(20, 14, 33);
        headless::type("s");
    });
    help_document.handle = -1;
    EXPECT_EQ(load_help_document(), 1);
    EXPECT_EQ(message, "Can not open input file QNT50.DOC");
    EXPECT_EQ(help_document.handle, -1);
}

TEST_F(DocumentLoadTest, QuitAtTheMissingFileEndsTheProgram) {
    headless::on_next_wait([] { headless::type("q"); });
    EXPECT_EQ(headless::exit_code_of([] { load_help_document(); }), 0);
}

TEST_F(DocumentLoadTest, ADocumentCutIsToldOnceWithItsLastWholeLine) {
    struct Case {
        const char* name;
        uint16_t free_paragraph;
        std::string text;
    };
    // 6,553 lines of ten bytes (eight and CR LF): the text fits in the arena, its
    // table does not. A text longer than the room the arena has at all. Files
    // longer than the 65,533 bytes that are read: by one byte, by much, and by a
    // line that begins right after the last byte read.
    std::string line_after_the_read = document_of_size(65533, 70);
    line_after_the_read.replace(65531, 2, "\r\n");
    line_after_the_read += "the next line";
    const Case cases[] = {{"65,533 bytes of ten-byte lines", 1, document_of_size(65533, 8)},
                          {"text longer than the arena's room", 1000, document_of_size(65533, 60)},
                          {"65,534 bytes of 79-byte lines", 1, document_of_size(65534, 77)},
                          {"72,000 bytes of 72-byte lines", 1, document_of_size(72000, 70)},
                          {"a line begins after the last byte read", 1, line_after_the_read}};
    for (const Case& c : cases) {
        write_document(c.text);
        files::memory_arena.free_paragraph = c.free_paragraph;
        std::string message, question;
        int boxes = 0;
        headless::on_next_wait([&] {
            ++boxes;
            message = text_at(20, 14, 39);
            question = text_at(20, 17, 14);
            headless::type("s");
        });
        help_document.handle = -1;
        ASSERT_EQ(load_help_document(), 0) << c.name;
        EXPECT_EQ(boxes, 1) << c.name;
        expect_consistent_table();
        EXPECT_LT(help_document.size, c.text.size()) << c.name;
        EXPECT_LE(help_document.size, max_document_size) << c.name;
        // Cut after a whole line: what follows the text is the CR LF of the next.
        EXPECT_EQ(c.text.compare(help_document.size, 2, "\r\n"), 0) << c.name;
        // The file's lines from 1, its first (never shown) line included: the last
        // shown line is line entry_count.
        const std::string expected = "QNT50.DOC too long: shown to line " + std::to_string(help_document.entry_count);
        EXPECT_EQ(message, expected + std::string(39 - expected.size(), ' ')) << c.name;
        EXPECT_EQ(question, "Quit / Skip ? ") << c.name;
        // The box is gone: the cells under it are back.
        EXPECT_EQ(text_at(20, 14, 39), std::string(39, ' ')) << c.name;
        close_help_document();
    }
    EXPECT_EQ(headless::standard_output(), std::string(std::size(cases), '\a'));
}

TEST_F(DocumentLoadTest, QuitAtTheCutDocumentEndsTheProgram) {
    write_document(document_of_size(65533, 8));
    files::memory_arena.free_paragraph = 1;
    headless::on_next_wait([] { headless::type("q"); });
    EXPECT_EQ(headless::exit_code_of([] { load_help_document(); }), 0);
}
