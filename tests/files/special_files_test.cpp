// Names that lead to something other than a regular file: a FIFO, a directory,
// a device. The opener must never wait on them (a FIFO waits in open for a
// writer, a terminal for a line) and takes each as a file that is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/configuration.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/bios.h"
#include "pc/dos_path.h"
#include "screen/display_setup.h"
#include "screen/orderly_exit.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/scratch_directory.h"
#include "tests/headless/snapshot.h"

using namespace files;
namespace fs = std::filesystem;

namespace {

enum class Kind { fifo, directory, link_to_null, link_to_zero };

struct KindCase {
    Kind kind;
    const char* name;
};
const KindCase kinds[] = {{Kind::fifo, "a FIFO"},
                          {Kind::directory, "a directory"},
                          {Kind::link_to_null, "a link to /dev/null"},
                          {Kind::link_to_zero, "a link to /dev/zero"}};

void make(Kind kind, const std::string& path) {
    switch (kind) {
        case Kind::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        case Kind::directory: fs::create_directory(path); break;
        case Kind::link_to_null: fs::create_symlink("/dev/null", path); break;
        case Kind::link_to_zero: fs::create_symlink("/dev/zero", path); break;
    }
}

// The program's directory (slot 5) is the scratch directory itself, so that
// every attempt of the opener meets the special file.
class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        program_path = pc::dos_path_of((scratch.path() / "QNTHELP.EXE").string());
        arena_allocate();
        char* argv[] = {program_path.data(), nullptr};
        init_search_directories(argv);
    }
    int read_configuration_with(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program_path);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        return headless::exit_code_of(
            [&] { read_configuration(static_cast<int>(arguments.size()), argv.data()); });
    }
    headless::ScratchDirectory scratch;
    std::string program_path;
};

}  // namespace

TEST_F(SpecialFiles, TheDocumentIsReportedAsAFileThatCannotBeOpened) {
    pc::write_bios_byte(pc::bios_video_mode, 3);
    screen::setup_display();
    screen::screen_ready = 1;
    for (const KindCase& c : kinds) {
        make(c.kind, "QNT50.DOC");
        bool asked = false;
        headless::on_next_wait([&] {
            asked = true;
            EXPECT_EQ(headless::text_at(20, 14, 33), "Can not open input file QNT50.DOC") << c.name;
            headless::type("s");
        });
        int16_t handle = -1;
        EXPECT_EQ(open_in_search_directories("QNT50.DOC", handle, open_for_input, 1, 1), 1) << c.name;
        EXPECT_EQ(handle, -1) << c.name;
        EXPECT_TRUE(asked) << c.name;
        fs::remove("QNT50.DOC");
    }
}

TEST_F(SpecialFiles, TheConfigurationIsTakenAsMissing) {
    struct NameCase {
        const char* file;      // made as the special file
        const char* argument;  // on the command line, or none
    };
    for (const KindCase& c : kinds) {
        for (NameCase n : {NameCase{"CONFIG.QNT", nullptr}, {"MY.CFG", "@MY.CFG"}}) {
            make(c.kind, n.file);
            std::vector<std::string> arguments{"CTRL"};
            if (n.argument) arguments.push_back(n.argument);
            EXPECT_EQ(read_configuration_with(arguments), -1) << c.name << " as " << n.file;
            for (int slot = 0; slot < 3; ++slot)
                EXPECT_STREQ(search_directories.slots[slot], ".\\") << c.name << " as " << n.file;
            fs::remove(n.file);
        }
    }
    EXPECT_EQ(headless::standard_output(), "");
}
