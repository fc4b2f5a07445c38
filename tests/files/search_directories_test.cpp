/*
 * Tests the file search through six directory slots. init_search_directories fills the slots from
 * the program's path. open_in_search_directories tries prefix plus name in an order set by a
 * first-slot code. open_by_mode opens or creates one path by mode. A failed search can report in a
 * message box, where typing s returns and q ends the program. The fixture makes S1 to S6 in a
 * scratch current directory and points the slots at them, so a file's contents show which slot
 * opened it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/search_directories.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/dos_path.h"
#include "screen/display_setup.h"
#include "screen/message_box.h"
#include "screen/orderly_exit.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"
#include "tests/headless/snapshot.h"

using namespace files;
using headless::text_at;
namespace fs = std::filesystem;

namespace {

constexpr int16_t untouched = 42;  // a handle value no open gives here

// A temporary directory as the current one, with S1..S6\DATA.TXT holding the
// slot's number, and the six slots pointing at those directories.
class SearchDirectories : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch.path();
        for (int slot = 1; slot <= 6; ++slot) fs::create_directory("S" + std::to_string(slot));
        // Every slot is pointed at its own S folder, replacing whatever earlier tests or
        // init_search_directories left there.
        for (int i = 0; i < search_slot_count; ++i) search_directories.slots[i] = prefixes[i];
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The file holds its slot number as text, read back to tell which slot opened it.
    static void put_data_in(int slot) { write("S" + std::to_string(slot) + "/DATA.TXT", std::to_string(slot)); }

    // A single read of at most 100 bytes; a failed read gives an empty string.
    static std::string contents_of(int16_t handle) {
        uint8_t buffer[100];
        int32_t n = pc::dos_read(handle, buffer, sizeof buffer);
        return n < 0 ? "" : std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }

    const char* prefixes[6] = {"S1\\", "S2\\", "S3\\", "S4\\", "S5\\", "S6\\"};
    headless::ScratchDirectory scratch;
    std::string root;
};

// Sets up the display so a failed search's message box is drawn into video memory, where text_at
// reads it.
void set_up_screen() {
    pc::write_bios_byte(pc::bios_video_mode, 3);
    screen::setup_display();
    screen::screen_ready = 1;
}

}  // namespace

TEST(InitSearchDirectories, DefaultsAndTheProgramsDirectory) {
    struct Case {
        const char* program_path;
        const char* slot5;
    };
    for (Case c : {Case{"C:\\TOOLS\\VIEW.EXE", "C:\\TOOLS\\"},
                   {"C:\\VIEW.EXE", "C:\\"},
                   {"C:\\A\\B\\QNTHELP.EXE", "C:\\A\\B\\"},
                   // The last character is not looked at: a trailing backslash stays
                   // and the directory before it is cut after.
                   {"C:\\TOOLS\\", "C:\\"},
                   {"A\\B", "A\\"},
                   // A backslash only at the start, or none: the path stays whole.
                   {"\\VIEW.EXE", "\\VIEW.EXE"},
                   {"VIEW.EXE", "VIEW.EXE"},
                   {"\\", "\\"},
                   {"", ".\\"}}) {
        // The program path is copied into writable storage because slot 5 is cut out of it in
        // place.
        std::string storage = c.program_path;
        char* argv[] = {storage.data(), nullptr};
        init_search_directories(argv);
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_STREQ(search_directories.slots[slot - 1], ".\\") << c.program_path << " slot " << slot;
        EXPECT_STREQ(search_directories.slots[4], c.slot5) << c.program_path;
        EXPECT_STREQ(search_directories.slots[5], "") << c.program_path;
        // An empty path leaves slot 5 at its default, which does not point into storage.
        if (*c.program_path) {
            EXPECT_EQ(search_directories.slots[4], storage.data()) << "cut in place";
        }
    }
}

TEST(InitSearchDirectories, MissingProgramPathKeepsTheCurrentDirectory) {
    char* no_program[] = {nullptr};
    // Both a null argv[0] and a null argv leave slot 5 at the current directory and slot 6 empty.
    init_search_directories(no_program);
    EXPECT_STREQ(search_directories.slots[4], ".\\");
    init_search_directories(nullptr);
    EXPECT_STREQ(search_directories.slots[4], ".\\");
    EXPECT_STREQ(search_directories.slots[5], "");
}

TEST_F(SearchDirectories, SlotOrderByFirstSlotCode) {
    struct Case {
        int16_t first_slot;
        std::vector<int> order;  // slots in the order of their first attempt
    };
    // Codes 1 to 6 try that slot first, then whichever of 4, 5 and 6 were not yet tried. Above 10
    // one slot is tried alone, here the one the last digit names (25 gives 5, 32761 gives 1).
    // Codes 0, 7 to 10, negatives and a last digit of 0 or 7 try none.
    const std::vector<Case> cases = {
        {1, {1, 4, 5, 6}},  {2, {2, 4, 5, 6}},  {3, {3, 4, 5, 6}}, {4, {4, 5, 6}},
        {5, {5, 4, 6}},     {6, {6, 4, 5}},     {11, {1}},         {13, {3}},
        {16, {6}},          {25, {5}},          {32761, {1}},      {0, {}},
        {7, {}},            {8, {}},            {9, {}},           {10, {}},
        {17, {}},           {20, {}},           {-1, {}},          {-4, {}},
        {-11, {}},          {-32768, {}},
    };
    for (const Case& c : cases) {
        // All six files are put back before each code, so every slot can be found.
        for (int slot = 1; slot <= 6; ++slot) put_data_in(slot);
        // The first attempt that opens the file ends the search; take that file
        // away and search again, until nothing is found.
        std::vector<int> order;
        int16_t handle = untouched;
        while (open_in_search_directories("DATA.TXT", handle, 1, c.first_slot, 0) == 0) {
            ASSERT_GE(handle, 0);
            const int slot = std::stoi(contents_of(handle));
            pc::dos_close(handle);
            order.push_back(slot);
            // Removing the found file lets the next search reach the next slot in the order.
            fs::remove("S" + std::to_string(slot) + "/DATA.TXT");
            // More than six finds would mean the loop never ends.
            ASSERT_LE(order.size(), 6u);
            handle = untouched;
        }
        EXPECT_EQ(order, c.order) << "first_slot " << c.first_slot;
        // A failed search leaves -1 when it made an attempt, else the caller's value.
        EXPECT_EQ(handle, c.order.empty() ? untouched : -1) << "first_slot " << c.first_slot;
    }
    EXPECT_EQ(headless::standard_output(), "");  // report 0: silent
}

TEST_F(SearchDirectories, FoundFileShowsNothing) {
    set_up_screen();
    put_data_in(5);
    int16_t handle = -1;
    // With code 1 the order is 1, 4, 5, so the third attempt finds the file and no box appears.
    EXPECT_EQ(open_in_search_directories("DATA.TXT", handle, 1, 1, 1), 0);
    EXPECT_EQ(contents_of(handle), "5");
    EXPECT_EQ(headless::standard_output(), "");
    // Row 14 from column 20 is where the failure message appears, so it stays blank here.
    EXPECT_EQ(text_at(20, 14, 10), std::string(10, ' '));
}

TEST_F(SearchDirectories, FailedSearchNamesTheBareFileInTheBox) {
    set_up_screen();
    struct Case {
        const char* name;
        int16_t mode;
        int16_t handle_after;
        const char* message;
    };
    // Mode 1 asks for an input file and modes 2 and 3 for output. S1 has no NODIR folder, so mode
    // 2 fails. Mode 3 opens nothing, so the handle keeps the caller's value.
    for (Case c : {Case{"QNT50.DOC", 1, -1, "Can not open input file QNT50.DOC"},
                   {"NODIR\\X.TXT", 2, -1, "Can not open output file NODIR\\X.TXT"},
                   {"DATA.TXT", 3, untouched, "Can not open output file DATA.TXT"}}) {
        const std::string message = c.message;
        // The box waits for a key, so the callback checks its text and then types s, after which
        // the search returns 1.
        headless::on_next_wait([message] {
            // One extra cell checks that a space follows the message.
            EXPECT_EQ(text_at(20, 14, static_cast<int>(message.size()) + 1), message + " ");
            headless::type("s");
        });
        int16_t handle = untouched;
        EXPECT_EQ(open_in_search_directories(c.name, handle, c.mode, 1, 1), 1) << c.name;
        EXPECT_EQ(handle, c.handle_after) << c.name;
        // The text was in the search's own buffer, gone once it returns.
        EXPECT_EQ(screen::message_text, nullptr) << c.name;
    }
    // Each report beeps once, three BEL bytes for three failures, and a failed output open creates
    // no folder.
    EXPECT_EQ(headless::standard_output(), "\a\a\a");
    EXPECT_FALSE(fs::exists("S1/NODIR"));
}

TEST_F(SearchDirectories, ReportWithoutAnAttemptStillAsks) {
    set_up_screen();
    bool asked = false;
    headless::on_next_wait([&] {
        asked = true;
        EXPECT_EQ(text_at(20, 14, 34), "Can not open input file CONFIG.QNT");
        headless::type("s");
    });
    int16_t handle = untouched;
    // Code 0 makes no attempt, yet report 1 still shows the box, and the handle stays as given.
    EXPECT_EQ(open_in_search_directories("CONFIG.QNT", handle, 1, 0, 1), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(handle, untouched);
}

TEST_F(SearchDirectories, QuitInTheBoxEndsTheProgram) {
    set_up_screen();
    headless::on_next_wait([] { headless::type("q"); });
    int16_t handle = -1;
    // Typing q ends the program with exit code 0 instead of returning.
    EXPECT_EQ(headless::exit_code_of([&] { open_in_search_directories("QNT50.DOC", handle, 1, 1, 1); }), 0);
}

TEST_F(SearchDirectories, NameWithAFullPathIsFoundThroughTheBareSlot) {
    put_data_in(3);
    // Slots 1 to 4 go back to ".\", slot 5 becomes "C:\NOWHERE\" and slot 6 stays empty, so only
    // slot 6 leaves the full path as it is.
    std::string storage = "C:\\NOWHERE\\QNTHELP.EXE";
    char* argv[] = {storage.data(), nullptr};
    init_search_directories(argv);
    const std::string name = pc::dos_path_of(root) + "\\S3\\DATA.TXT";
    ASSERT_LT(name.size(), 70u) << "the temporary directory's path is too long for this test";
    // Codes 11 to 15 put ".\" or "C:\NOWHERE\" before the full path, so each attempt fails.
    for (int16_t alone : {11, 12, 13, 14, 15}) {
        int16_t handle = -1;
        EXPECT_EQ(open_in_search_directories(name.c_str(), handle, 1, alone, 0), 1) << alone;
    }
    int16_t handle = -1;
    EXPECT_EQ(open_in_search_directories(name.c_str(), handle, 1, 16, 0), 0);
    pc::dos_close(handle);
    handle = -1;
    // Code 1 reaches slot 6 last, through 1, 4, 5 and 6.
    ASSERT_EQ(open_in_search_directories(name.c_str(), handle, 1, 1, 0), 0);
    EXPECT_EQ(contents_of(handle), "3");
}

TEST_F(SearchDirectories, PrefixAndNameMustFitSeventyNineCharacters) {
    // "<dir>\DATA.TXT": 79 characters with a directory of 70, 80 with one of 71.
    const std::string fits(70, 'L'), too_long(71, 'L');
    for (const std::string& dir : {fits, too_long}) {
        fs::create_directory(dir);
        write(dir + "/DATA.TXT", "long");
    }
    const std::string fits_prefix = fits + "\\", too_long_prefix = too_long + "\\";
    int16_t handle = untouched;
    search_directories.slots[0] = fits_prefix.c_str();
    // Code 11 tries slot 1 alone, and 70 + 1 + 8 = 79 characters opens.
    ASSERT_EQ(open_in_search_directories("DATA.TXT", handle, 1, 11, 0), 0);
    EXPECT_EQ(contents_of(handle), "long");
    pc::dos_close(handle);

    // The file is there, but its path does not fit: the attempt fails.
    handle = untouched;
    search_directories.slots[0] = too_long_prefix.c_str();
    // 71 + 1 + 8 = 80 characters fails though the file exists, and because an attempt was made the
    // handle becomes -1.
    EXPECT_EQ(open_in_search_directories("DATA.TXT", handle, 1, 11, 0), 1);
    EXPECT_EQ(handle, -1);
}

TEST_F(SearchDirectories, FailureMessageIsCutToTheBuffer) {
    set_up_screen();
    // For a 100-character name, "Can not open input file " (24 characters) keeps only 55 of its
    // Ns, 79 in all.
    const std::string name(100, 'N');
    headless::on_next_wait([] {
        // 79 characters from column 20 of row 14: 61 on it, 18 on row 15.
        const std::string expected = "Can not open input file " + std::string(55, 'N');
        EXPECT_EQ(text_at(20, 14, 61) + text_at(1, 15, 18), expected);
        EXPECT_EQ(headless::char_at(19, 15), ' ');
        headless::type("s");
    });
    int16_t handle = -1;
    // No slot holds this name, so every attempt fails and the box shows the cut text.
    EXPECT_EQ(open_in_search_directories(name.c_str(), handle, 1, 1, 1), 1);
}

TEST_F(SearchDirectories, OpenByModeReadsBinaryAndCreatesPlainFiles) {
    // CR LF, 1Ah and a lone LF are bytes a text-mode read could change, and mode 1 must return
    // them unchanged.
    write("S1/BIN.DAT", std::string("a\r\n\x1a" "b\n", 6));
    int16_t handle = untouched;
    ASSERT_GE(open_by_mode("S1\\BIN.DAT", handle, 1), 0);
    EXPECT_EQ(contents_of(handle), std::string("a\r\n\x1a" "b\n", 6));
    pc::dos_close(handle);

    // Mode 2 truncates what is there, and a file it creates is never executable.
    handle = untouched;
    const int16_t result = open_by_mode("S1\\BIN.DAT", handle, 2);
    ASSERT_GE(result, 0);
    // The return value is also the handle stored for the caller.
    EXPECT_EQ(handle, result);
    pc::dos_close(handle);
    EXPECT_EQ(fs::file_size("S1/BIN.DAT"), 0u);
    handle = untouched;
    ASSERT_GE(open_by_mode("S2\\NEW.DAT", handle, 2), 0);
    pc::dos_close(handle);
    struct stat info {};
    ASSERT_EQ(::stat("S2/NEW.DAT", &info), 0);
    // The created file has no execute bit for anyone, and has owner read and write.
    EXPECT_EQ(info.st_mode & 0111, 0u);
    EXPECT_EQ(info.st_mode & 0600, 0600u);

    // Modes 0, 3 and -1 return -1 without touching the handle.
    for (int16_t mode : {0, 3, -1}) {
        handle = untouched;
        EXPECT_EQ(open_by_mode("S1\\BIN.DAT", handle, mode), -1) << mode;
        EXPECT_EQ(handle, untouched) << mode;
    }
    handle = untouched;
    // A missing file in mode 1 is still an attempted open, so the handle becomes -1.
    EXPECT_EQ(open_by_mode("S1\\MISSING.DAT", handle, 1), -1);
    EXPECT_EQ(handle, -1);
}
