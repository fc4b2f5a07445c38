/*
 * Checks the mapping between host and DOS paths, and the DOS file calls built on it, against a
 * mixed-case tree made fresh in a temporary directory for each test. dos_path_of gives the host
 * root in "C:\..." form; host_path_of maps a DOS path back, matching a component in another case
 * only where the name as written is missing. Tests that change directory do so through
 * change_into_root, so that TearDown can return before removing the tree.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos.h"
#include "pc/dos_path.h"

namespace fs = std::filesystem;

namespace {

// A directory tree in mixed case:
//   Tools/Help/qnt50.doc   Mixed/ReadMe.TXT   both/README   both/readme   out/
class DosPath : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qnt-path-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root + "/Tools/Help");
        fs::create_directories(root + "/Mixed");
        fs::create_directories(root + "/both");
        fs::create_directories(root + "/out");
        write(root + "/Tools/Help/qnt50.doc", "document");
        write(root + "/Mixed/ReadMe.TXT", "mixed");
        write(root + "/both/README", "upper");
        write(root + "/both/readme", "lower");
        dos_root = pc::dos_path_of(root);
        ASSERT_EQ(dos_root.substr(0, 3), "C:\\");
    }
    void TearDown() override {
        // The directory goes back first, since the current directory may lie inside the tree that
        // remove_all deletes.
        if (!old_directory.empty()) fs::current_path(old_directory);
        fs::remove_all(root);
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    void change_into_root() {
        old_directory = fs::current_path();
        fs::current_path(root);
    }

    std::string root;
    std::string dos_root;  // the root in DOS form: "C:\tmp\qnt-path-..."
    fs::path old_directory;
};

std::string read_through_dos(const std::string& dos_path) {
    // A failed open or read becomes a marker string, so a failing comparison shows which step went
    // wrong; 64 bytes hold every file this fixture writes.
    int16_t handle = pc::dos_open(dos_path.c_str(), 1);
    if (handle < 0) return "(not opened)";
    uint8_t buffer[64];
    int32_t n = pc::dos_read(handle, buffer, sizeof buffer);
    pc::dos_close(handle);
    return n < 0 ? "(read failed)" : std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
}

}  // namespace

TEST_F(DosPath, ComponentsMissingAsWrittenAreMatchedInAnyCase) {
    struct Case {
        const char* dos_tail;  // after the root
        const char* host_tail;
    };
    for (Case c : {Case{"\\TOOLS\\HELP\\QNT50.DOC", "/Tools/Help/qnt50.doc"},
                   {"\\tools\\help\\qnt50.doc", "/Tools/Help/qnt50.doc"},
                   {"\\Tools\\Help\\qnt50.doc", "/Tools/Help/qnt50.doc"},
                   {"\\MIXED\\readme.txt", "/Mixed/ReadMe.TXT"},
                   // A name that exists as written is taken as written.
                   {"\\BOTH\\README", "/both/README"},
                   {"\\BOTH\\readme", "/both/readme"},
                   // Several in another case: always the same one.
                   {"\\BOTH\\ReadMe", "/both/README"},
                   // Past the first missing component the rest stays as written.
                   {"\\TOOLS\\NOPE\\QNT50.DOC", "/Tools/NOPE/QNT50.DOC"},
                   {"\\OUT\\NEW.TXT", "/out/NEW.TXT"},
                   {"\\TOOLS\\", "/Tools/"}}) {
        // "\\MIXED\\readme.txt" finds Mixed, then ReadMe.TXT; "\\TOOLS\\NOPE\\QNT50.DOC" finds
        // Tools, misses NOPE and keeps NOPE and QNT50.DOC as written; the trailing backslash of
        // "\\TOOLS\\" stays a trailing slash.
        EXPECT_EQ(pc::host_path_of((dos_root + c.dos_tail).c_str()), root + c.host_tail) << c.dos_tail;
    }
}

TEST_F(DosPath, DriveLetterInAnyCaseOrNoneAtAll) {
    const std::string tail = "\\TOOLS\\HELP\\QNT50.DOC";
    // substr(2) drops "C:" and keeps the rooted path, so "D:" before it shows that another drive
    // letter still reaches the same host root.
    const std::string without_drive = dos_root.substr(2);
    for (const std::string& dos : {dos_root + tail, "c" + dos_root.substr(1) + tail, "D:" + without_drive + tail,
                                   without_drive + tail})
        EXPECT_EQ(pc::host_path_of(dos.c_str()), root + "/Tools/Help/qnt50.doc") << dos;
}

TEST_F(DosPath, RelativePathsStartInTheCurrentDirectory) {
    change_into_root();
    struct Case {
        const char* dos;
        const char* host;
    };
    // QNT50.DOC is not in the root, so ".\\QNT50.DOC" keeps its case; "C:TOOLS..." loses its drive
    // and stays relative; ".." is kept while MIXED becomes Mixed; an empty path maps to an empty
    // one.
    for (Case c : {Case{".\\QNT50.DOC", "./QNT50.DOC"},
                   {".\\TOOLS\\HELP\\QNT50.DOC", "./Tools/Help/qnt50.doc"},
                   {"TOOLS\\HELP\\QNT50.DOC", "Tools/Help/qnt50.doc"},
                   {"C:TOOLS\\HELP\\QNT50.DOC", "Tools/Help/qnt50.doc"},
                   {"MIXED\\..\\TOOLS\\HELP\\QNT50.DOC", "Mixed/../Tools/Help/qnt50.doc"},
                   {"", ""}}) {
        EXPECT_EQ(pc::host_path_of(c.dos), c.host) << c.dos;
    }
}

TEST_F(DosPath, TheDosOpenReadsAndCreatesThroughTheMapping) {
    EXPECT_EQ(read_through_dos(dos_root + "\\TOOLS\\HELP\\QNT50.DOC"), "document");
    EXPECT_EQ(read_through_dos(dos_root + "\\MIXED\\README.TXT"), "mixed");
    EXPECT_EQ(read_through_dos(dos_root + "\\TOOLS\\HELP\\QNT51.DOC"), "(not opened)");

    // Mode 2 creates the file: OUT is matched to the existing out directory, and the missing
    // NEW.TXT is made under its name as written, with no new OUT directory.
    int16_t handle = pc::dos_open((dos_root + "\\OUT\\NEW.TXT").c_str(), 2);
    ASSERT_GE(handle, 0);
    pc::dos_close(handle);
    EXPECT_TRUE(fs::exists(root + "/out/NEW.TXT"));
    EXPECT_FALSE(fs::exists(root + "/OUT"));
}

TEST_F(DosPath, OnlyARegularFileOpensAndNothingWaits) {
    ASSERT_EQ(::mkfifo((root + "/out/PIPE").c_str(), 0644), 0);
    // A reader on the FIFO, so that an open for writing would succeed at once
    // if the open took FIFOs at all.
    const int reader = ::open((root + "/out/PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_symlink("/dev/null", root + "/out/NULL");
    fs::create_symlink("/dev/zero", root + "/out/ZERO");
    fs::create_symlink(root + "/Mixed/ReadMe.TXT", root + "/out/LINK");
    struct Case {
        const char* dos_tail;
        bool opens;
    };
    // In both modes the FIFO, the links to the /dev/null and /dev/zero devices and both
    // directories must be refused, and only the link to a regular file opens; an open that waited
    // on the FIFO would hang here.
    for (int mode : {1, 2}) {
        for (Case c : {Case{"\\OUT\\PIPE", false}, {"\\OUT\\NULL", false}, {"\\OUT\\ZERO", false},
                       {"\\OUT", false}, {"\\TOOLS\\HELP", false}, {"\\OUT\\LINK", true}}) {
            const int16_t handle = pc::dos_open((dos_root + c.dos_tail).c_str(), mode);
            EXPECT_EQ(handle >= 0, c.opens) << c.dos_tail << " mode " << mode;
            if (handle >= 0) pc::dos_close(handle);
        }
    }
    ::close(reader);
    // A regular file reached through a link reads as itself; the next open
    // (mode 2 above) has emptied it.
    EXPECT_EQ(read_through_dos(dos_root + "\\OUT\\LINK"), "");
    // No open replaced the FIFO with a regular file.
    EXPECT_TRUE(fs::is_fifo(root + "/out/PIPE"));
}
