/*
 * Tests read_configuration, which reads a text of $-sections and stores the directory under
 * SYSPATH, IMGPATH or TMPPATH in search slot 1, 2 or 3, upper-cased and ending in a backslash. The
 * fixture allocates the arena and sets the search directories from a program path. Each run then
 * passes arguments and reports whether reading returned or exited. Directory strings land at the
 * arena's free position, while the text is read at the scratch paragraph. An error prints the file
 * name and line number and exits with code 0. The tokenising steps split_line and upper_case are
 * also tested on their own.
 */
#include "files/configuration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/dos_path.h"
#include "pc/video_memory.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"

using namespace files;
namespace fs = std::filesystem;

namespace {

// Each test runs in a directory of its own, which is the current directory that
// slots 1 and 4 (".\") lead to; the program itself lies in its "prog" folder.
class Configuration : public testing::Test {
protected:
    // The program path is given in DOS form so init_search_directories takes the prog folder as
    // the program's directory; the arena is allocated first because directories are stored in it.
    void SetUp() override {
        dir_ = scratch_.path();
        fs::create_directory(dir_ / "prog");
        program_path_ = pc::dos_path_of((dir_ / "prog" / "QNTHELP.EXE").string());
        arena_allocate();
        char* argv[] = {program_path_.data(), nullptr};
        init_search_directories(argv);
    }

    // Binary mode writes the bytes unchanged, so CR, LF, NUL and 1Ah reach the reader as given.
    void write_file(const fs::path& relative, const std::string& bytes) {
        std::ofstream(dir_ / relative, std::ios::binary) << bytes;
    }

    // read_configuration with the program's path and these arguments: -1 when it
    // returned, else the exit code.
    int run(std::vector<std::string> arguments = {}) {
        // The program path goes first as argv[0], and argv ends with a null pointer, as in a real
        // launch.
        arguments.insert(arguments.begin(), program_path_);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        return headless::exit_code_of(
            [&] { read_configuration(static_cast<int>(arguments.size()), argv.data()); });
    }

    // Slot numbers here are 1-based, as in the case table.
    static std::string slot(int number) { return search_directories.slots[number - 1]; }
    static uint32_t free_linear() {
        // The free position in linear form, paragraph * 16 + offset, so growth compares as one
        // number.
        return memory_arena.free_paragraph * 16u + memory_arena.free_offset;
    }

    headless::ScratchDirectory scratch_;
    fs::path dir_;
    std::string program_path_;
};

// One configuration text, the three slots expected after reading it, and the line an error is
// reported on.
struct Case {
    const char* what;
    std::string text;
    const char* slot1;
    const char* slot2;
    const char* slot3;
    int error_line;  // 0: read without error
};

const Case cases[] = {
    {"lower-case directory gets upper case and a backslash", "$SYSPATH\r\nc:\\docs\r\n",
     "C:\\DOCS\\", ".\\", ".\\", 0},
    {"a trailing backslash is not doubled", "$SYSPATH\r\nC:\\DOCS\\\r\n", "C:\\DOCS\\", ".\\",
     ".\\", 0},
    {"a lone backslash stays one", "$SYSPATH\r\n\\\r\n", "\\", ".\\", ".\\", 0},
    {"section names are upper-cased first", "$sysPath\r\nd:\\x\r\n", "D:\\X\\", ".\\", ".\\", 0},
    {"a keyword is matched as a prefix", "$SYSPATHX\r\nd:\\x\r\n", "D:\\X\\", ".\\", ".\\", 0},
    {"a shortened keyword is an error", "$SYS\r\nd:\\x\r\n", ".\\", ".\\", ".\\", 1},
    {"a lone $ is an error", "$DRIVE\r\nA\r\n$\r\n", ".\\", ".\\", ".\\", 3},
    {"a first line that is no section line", "c:\\docs\r\n$SYSPATH\r\n", ".\\", ".\\", ".\\", 1},
    {"a directory under SYSPATH, then another section", "$SYSPATH\r\nc:\\tools\\help\r\n$DRIVE\r\n", "C:\\TOOLS\\HELP\\", ".\\",
     ".\\", 0},
    {"the three path sections fill slots 1 to 3",
     "$TMPPATH\r\nt:\\\r\n$IMGPATH\r\ni:\\img\r\n$SYSPATH\r\ns:\\sys\r\n", "S:\\SYS\\", "I:\\IMG\\",
     "T:\\", 0},
    {"a directory on the section line itself is ignored", "$SYSPATH c:\\here\r\n", ".\\", ".\\",
     ".\\", 0},
    {"only the first token of a directory line counts", "$IMGPATH\r\n  c:\\a   c:\\b\r\n", ".\\",
     "C:\\A\\", ".\\", 0},
    {"tabs separate tokens too", "\t$TMPPATH\tjunk\r\n\tx:\\t\ty\r\n", ".\\", ".\\", "X:\\T\\", 0},
    {"the last directory line wins", "$SYSPATH\r\nc:\\one\r\nc:\\two\r\n$SYSPATH\r\nc:\\three\r\n",
     "C:\\THREE\\", ".\\", ".\\", 0},
    {"lines of the other sections change nothing",
     "$DRIVE\r\nA: B:\r\n$OPTION\r\nc:\\x\r\n$NOMSG\r\nfoo\r\n$IMGEXT\r\n.IMG\r\n", ".\\", ".\\",
     ".\\", 0},
    {"a token beginning with $ always opens a section", "$SYSPATH\r\n$DIR\\\r\n", ".\\", ".\\",
     ".\\", 2},
    {"an error after earlier directories still ends", "$SYSPATH\r\nc:\\a\r\n$XYZ\r\n", "C:\\A\\",
     ".\\", ".\\", 3},
    {"with CR LF an empty line counts", "$DRIVE\r\n\r\nA\r\n\r\n$BAD\r\n", ".\\", ".\\", ".\\", 5},
    {"with LF alone an empty line joins the line end before it", "$DRIVE\n\nA\n\n$BAD\n", ".\\",
     ".\\", ".\\", 3},
    {"LF CR and CR CR are one line end each", "$DRIVE\n\rA\r\r$BAD", ".\\", ".\\", ".\\", 3},
    {"three line-end bytes make one empty line", "$DRIVE\r\n\r$BAD\r\n", ".\\", ".\\", ".\\", 3},
    {"a 1Ah mid-line ends the text after its tokens",
     "$SYSPATH\r\nc:\\a\x1A"
     "b\r\n$BAD\r\n",
     "C:\\A\\", ".\\", ".\\", 0},
    {"a 1Ah at the start of a line ends the text", "$SYSPATH\r\n\x1A$BAD\r\n", ".\\", ".\\", ".\\",
     0},
    {"a last line without a line end is a line", "$IMGPATH\r\nc:\\last", ".\\", "C:\\LAST\\", ".\\",
     0},
    {"only a..z are upper-cased", "$SYSPATH\r\nc:\\\x84x{}`~\r\n", "C:\\\x84X{}`~\\", ".\\", ".\\",
     0},
    {"an empty file is no configuration", "", ".\\", ".\\", ".\\", 0},
    {"a first byte 1Ah is no configuration", "\x1A$BAD\r\n", ".\\", ".\\", ".\\", 0},
    {"only blank lines are no configuration", " \r\n\t\r\n\n\n", ".\\", ".\\", ".\\", 0},
    {"a NUL is a token byte: a line of NULs is no section line", std::string(40, '\0'), ".\\",
     ".\\", ".\\", 1},
    {"a directory token that is a NUL gives a lone backslash",
     std::string("$SYSPATH\r\n\0x\r\n", 14), "\\", ".\\", ".\\", 0},
    {"lines of only $ stop at the first", "$\r\n$\r\n$\r\n", ".\\", ".\\", ".\\", 1},
};

TEST_F(Configuration, TextsAndTheirEffects) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one process: the slots go back to their defaults first,
        // and the arena simply fills on.
        const char* defaults[] = {".\\", ".\\", ".\\"};
        for (int i = 0; i < 3; ++i) search_directories.slots[i] = defaults[i];
        uint32_t free_before = free_linear();
        write_file("CONFIG.QNT", c.text);
        // Standard output accumulates across cases, so only what this run adds is compared.
        std::string before = headless::standard_output();
        int exit_code = run();
        std::string printed = headless::standard_output().substr(before.size());
        if (c.error_line == 0) {
            // -1 means read_configuration returned, and a clean read prints nothing.
            EXPECT_EQ(exit_code, -1);
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(exit_code, 0);
            // The error message starts with a BEL byte and ends with an empty line.
            EXPECT_EQ(printed, "\aCONFIG.QNT : error on line " + std::to_string(c.error_line) + "\n\n");
        }
        EXPECT_EQ(slot(1), c.slot1);
        EXPECT_EQ(slot(2), c.slot2);
        EXPECT_EQ(slot(3), c.slot3);
        // The directories from the file were stored in the arena and nothing else.
        for (int i = 1; i <= 3; ++i) {
            const char* s = search_directories.slots[i - 1];
            // A slot still holding its default pointer was not set by this text.
            if (s == defaults[i - 1]) continue;
            auto* p = reinterpret_cast<const uint8_t*>(s);
            EXPECT_GE(p, memory_arena.block);
            // free_linear counts from the start of the block's first paragraph, so subtracting
            // block_offset makes it a distance from block; each stored string's NUL must lie below
            // the free position.
            EXPECT_LT(p + std::strlen(s), memory_arena.block + (free_linear() - memory_arena.block_offset));
        }
        // The free position never moves back, even after an error.
        EXPECT_GE(free_linear(), free_before);
        // The reader ends with its file closed; an error leaves it open for the end
        // of the process, so close whatever is left for the next case.
        for (int16_t h = 5; h < 20; ++h) pc::dos_close(h);
    }
}

TEST_F(Configuration, EachDirectoryTakesArenaSpaceAtTheFreePosition) {
    // The free position before reading is where the first directory must land.
    ArenaPosition start{memory_arena.free_paragraph, memory_arena.free_offset};
    uint16_t scratch_before = memory_arena.scratch_paragraph;
    write_file("CONFIG.QNT", "$SYSPATH\r\nc:\\one\r\nc:\\two\\\r\n");
    EXPECT_EQ(run(), -1);
    const char* first = reinterpret_cast<const char*>(arena_address(start.paragraph, start.offset));
    // "C:\ONE\" with its NUL takes 8 bytes, so the second string starts 8 further on and the free
    // position moves 16 in all.
    EXPECT_STREQ(first, "C:\\ONE\\");
    EXPECT_STREQ(first + 8, "C:\\TWO\\");
    // The slot keeps the last directory, and the earlier string stays behind in the arena.
    EXPECT_EQ(search_directories.slots[0], first + 8);
    EXPECT_EQ(free_linear(), start.paragraph * 16u + start.offset + 16);
    // After reading, the scratch paragraph again sits 1024 paragraphs past the new free paragraph.
    EXPECT_EQ(memory_arena.scratch_paragraph, memory_arena.free_paragraph + 1024);
    // The text was read where the scratch paragraph stood when the reader began.
    EXPECT_EQ(std::memcmp(arena_address(scratch_before, 0), "$SYSPATH", 8), 0);
}

TEST_F(Configuration, TheFirstAtArgumentNamesTheFile) {
    write_file("MY.CFG", "$SYSPATH\r\nc:\\mine\r\n");
    write_file("OTHER.CFG", "$SYSPATH\r\nc:\\other\r\n");
    write_file("CONFIG.QNT", "$SYSPATH\r\nc:\\default\r\n");
    // Arguments without @ are passed over, only the first @ argument names the file, and
    // CONFIG.QNT is then not read.
    EXPECT_EQ(run({"CTRL", "@MY.CFG", "@OTHER.CFG"}), -1);
    EXPECT_EQ(slot(1), "C:\\MINE\\");
}

TEST_F(Configuration, TheErrorLineNamesTheFileAsGivenAndNothingIsDrawn) {
    fs::create_directory(dir_ / "cfg");
    write_file("cfg/MY.CFG", "$DRIVE\r\nA:\r\nstray\r\n$NOPE\r\n");
    write_file("OTHER.CFG", "$SYSPATH\r\nc:\\other\r\n");
    std::vector<uint16_t> screen_before(pc::video_cells(), pc::video_cells() + pc::screen_cells);
    // The message names the file with its case and backslash as typed.
    EXPECT_EQ(run({"@cfg\\MY.CFG", "@OTHER.CFG"}), 0);
    EXPECT_EQ(headless::standard_output(), "\acfg\\MY.CFG : error on line 4\n\n");
    std::vector<uint16_t> screen_after(pc::video_cells(), pc::video_cells() + pc::screen_cells);
    EXPECT_EQ(screen_after, screen_before);
    // The orderly exit still gives blinking back, as on every direct launch.
    EXPECT_EQ(pc::video_call_log().blink_calls, 1);
    EXPECT_EQ(pc::video_call_log().last_blink_bl, 1);
    // OTHER.CFG is never read, so slot 1 keeps its default.
    EXPECT_EQ(slot(1), ".\\");
}

TEST_F(Configuration, AMissingFileIsNoConfigurationAndNoMessage) {
    uint32_t free_before = free_linear();
    // Neither a missing @ file nor a missing CONFIG.QNT prints anything or takes arena space, and
    // both runs return.
    EXPECT_EQ(run({"@NOWHERE.CFG"}), -1);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(headless::standard_output(), "");
    EXPECT_EQ(slot(1), ".\\");
    EXPECT_EQ(free_linear(), free_before);
}

TEST_F(Configuration, AnEmptyAtNameOpensNothingReadable) {
    // "@" alone names the bare prefixes: the current directory itself, which
    // opens but cannot be read, and so counts as an empty file.
    EXPECT_EQ(run({"@"}), -1);
    EXPECT_EQ(headless::standard_output(), "");
    EXPECT_EQ(slot(1), ".\\");
}

TEST_F(Configuration, TheFileIsFoundInTheProgramsDirectory) {
    // Only the prog folder holds the file, so it is found through the program's directory.
    write_file("prog/CONFIG.QNT", "$TMPPATH\r\nc:\\temp\r\n");
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(slot(3), "C:\\TEMP\\");
}

TEST_F(Configuration, OnlyTheFirst10240BytesAreRead) {
    // A line cut at the limit ends there; the error past it is never seen.
    std::string text = "$SYSPATH\r\n" + std::string(20000, 'a') + "\r\n$BAD\r\n";
    write_file("CONFIG.QNT", text);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(slot(1), std::string(10240 - 10, 'A') + "\\");
    EXPECT_EQ(headless::standard_output(), "");
}

TEST_F(Configuration, TheMostTokensALineCanHold) {
    // One line of 10,240 bytes, a token in every other byte.
    std::string text = "$DRIVE";
    while (text.size() < 10240) text += " b";
    write_file("CONFIG.QNT", text);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(headless::standard_output(), "");
    // Dropping the first 9 bytes and putting "$SYSPATH\n" in front keeps 10240 bytes, and the
    // second line begins with "b", the only token that counts.
    write_file("CONFIG.QNT", "$SYSPATH\n" + text.substr(9, 10240 - 9));
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(slot(1), "B\\");
}

TEST_F(Configuration, TheMostDirectoriesAFileCanHold) {
    // Every byte pair a directory of its own: the strings take one and a half
    // times the text, and still end before the text that is being read.
    std::string text = "$TMPPATH\n";
    while (text.size() < 10240) text += "x\n";
    text.resize(10240);  // 5,116 lines "x", the last without its line end
    write_file("CONFIG.QNT", text);
    uint32_t free_before = free_linear();
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(slot(3), "X\\");
    // Each "X\" with its NUL takes 3 bytes: 5116 * 3 = 15348, fewer than the 1024 * 16 = 16384
    // bytes between the free paragraph and the scratch paragraph where the text lies.
    EXPECT_EQ(free_linear() - free_before, 5116u * 3);
}

TEST_F(Configuration, ADirectoryLongerThanAPathFailsOnlyItsOwnAttempt) {
    // A 103-character directory is stored whole, 104 with its backslash, though it cannot fit a
    // 79-character path.
    std::string directory = "c:\\" + std::string(100, 'd');
    write_file("CONFIG.QNT", "$SYSPATH\r\n" + directory + "\r\n");
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(slot(1).size(), directory.size() + 1);
    write_file("QNT50.DOC", "document");
    int16_t handle = -1;
    // From slot 1 the search goes on to slot 4, the current directory, so the long slot costs only
    // its own attempt.
    EXPECT_EQ(open_in_search_directories("QNT50.DOC", handle, open_for_input, 1, 0), 0);
    EXPECT_NE(handle, -1);
}

TEST(ConfigurationMisaligned, ABlockOffTheParagraphGridStoresTheSame) {
    headless::ScratchDirectory scratch;
    std::ofstream(scratch.path() / "CONFIG.QNT", std::ios::binary) << "$SYSPATH\nq\n";
    // The block starts 9 bytes into its first paragraph, yet the first directory is still stored
    // at block itself, the initial free position.
    pc::dos_set_block_misalignment(9);
    arena_allocate();
    char program[] = "C:\\QNTHELP.EXE";
    char* argv[] = {program, nullptr};
    init_search_directories(argv);
    read_configuration(1, argv);
    EXPECT_STREQ(search_directories.slots[0], "Q\\");
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(search_directories.slots[0]), memory_arena.block);
}

TEST(SplitLine, TokensAreEndedInPlaceAndThePositionPassesTheLineEnd) {
    // Byte positions: CR LF at 7-8, LF CR at 12-13, a lone LF at 14 and 1Ah at 15; end is 17, so
    // the array's closing NUL is the spare byte.
    char text[] = "ab  c\td\r\nxyz\n\r\n\x1Aq";
    uint16_t end = static_cast<uint16_t>(sizeof text - 1);
    uint16_t tokens[16];
    uint16_t position = 0;
    // Separators are overwritten with NULs, so each token index points at a NUL-ended string
    // inside text.
    ASSERT_EQ(split_line(text, position, end, tokens), 3);
    EXPECT_STREQ(text + tokens[0], "ab");
    EXPECT_STREQ(text + tokens[1], "c");
    EXPECT_STREQ(text + tokens[2], "d");
    EXPECT_EQ(position, 9);
    ASSERT_EQ(split_line(text, position, end, tokens), 1);
    EXPECT_STREQ(text + tokens[0], "xyz");
    EXPECT_EQ(position, 14);  // LF CR is one line end
    ASSERT_EQ(split_line(text, position, end, tokens), 0);  // the lone LF
    EXPECT_EQ(position, 15);
    // 1Ah returns -1 without moving the position, and the q after it is never read.
    EXPECT_EQ(split_line(text, position, end, tokens), -1);  // 1Ah
    EXPECT_EQ(position, 15);
}

TEST(SplitLine, AFinalTokenIsEndedInTheSpareByte) {
    char text[] = "$x tail#";  // '#' is the spare byte after the data
    uint16_t tokens[8];
    uint16_t position = 0;
    // Data ends at 7, right after "tail", so its NUL goes into text[7], the byte past the data;
    // callers must leave one spare byte.
    ASSERT_EQ(split_line(text, position, 7, tokens), 2);
    EXPECT_STREQ(text + tokens[1], "tail");
    EXPECT_EQ(text[7], '\0');
    EXPECT_EQ(position, 7);
    // At the end of the data the call returns -1, just as at 1Ah.
    EXPECT_EQ(split_line(text, position, 7, tokens), -1);
}

TEST(SplitLine, ALineEndAtTheLastByteDoesNotLookPastTheData) {
    char text[] = "a\r\n";  // the LF stands in the spare byte's place
    uint16_t tokens[4];
    uint16_t position = 0;
    // With end 2 the CR at index 1 is the last data byte, and the LF at index 2 is not paired with
    // it.
    ASSERT_EQ(split_line(text, position, 2, tokens), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(split_line(text, position, 2, tokens), -1);
}

TEST(UpperCase, OnlyLowerCaseLettersChangeUpToTheNul) {
    char text[] = "az`{AZ@[09\x80\xe1\xff\0abc";
    const char expected[] = "AZ`{AZ@[09\x80\xe1\xff\0abc";
    // Backtick, brace, @, [, digits and bytes from 80h up stay as they are, and the bytes after
    // the NUL stay lower case.
    upper_case(text);
    EXPECT_EQ(std::string(text, sizeof text), std::string(expected, sizeof expected));
}

}  // namespace
