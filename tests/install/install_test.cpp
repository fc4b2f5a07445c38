// The viewer installed as a user installs it: `cmake --install` into a prefix,
// then started by its name through the link on PATH, from a directory that holds
// none of its files, by a user who cannot write to the installed tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/scratch_directory.h"
#include "tests/terminal/pty_run.h"

namespace {

namespace fs = std::filesystem;

const std::string title_line = "QUENTARA version 5.0";
const std::string menu_first_entry = "(A)  Keyword search";
const std::string topic_b_heading = "Main features";
const std::string document_not_found = "Can not open input file QNT50.DOC";

// Installs the build tree under the prefix, staged under destdir when one is
// given. On failure, what the install said.
::testing::AssertionResult install(const fs::path& prefix, const fs::path& destdir = {}) {
    const fs::path log = fs::current_path() / "install.log";
    std::string command = destdir.empty() ? "" : "DESTDIR='" + destdir.string() + "' ";
    command += "'" QNT_CMAKE "' --install '" QNT_BUILD_DIR "' --prefix '" + prefix.string() + "' > '" +
               log.string() + "' 2>&1";
    if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
    std::ifstream said(log);
    std::stringstream text;
    text << said.rdbuf();
    return ::testing::AssertionFailure() << command << "\n" << text.str();
}

void set_writable(const fs::path& tree, bool writable) {
    const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(tree))
        if (!entry.is_symlink()) fs::permissions(entry.path(), write, change);
    fs::permissions(tree, write, change);
}

// The title screen, a key, the menu.
bool past_title(pty_run::Run& run) {
    if (!pty_run::wait_for_text(run, 6, title_line)) return false;
    pty_run::type(run, " ");
    return pty_run::wait_for_text(run, 4, menu_first_entry);
}

std::string screen_text(const pty_run::Run& run) {
    std::string text;
    for (int row = 0; row < run.screen.rows; ++row) text += emulator::row_text(run.screen, row) + "\n";
    return text;
}

// A scratch directory that everyone may read, with an empty directory to work
// in beside the install.
struct InstallPlace {
    headless::ScratchDirectory scratch;
    fs::path work = scratch.path() / "work";
    InstallPlace() {
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(work);
    }
};

class Installed : public ::testing::Test {
protected:
    InstallPlace place;
    fs::path prefix = place.scratch.path() / "prefix";

    void SetUp() override { ASSERT_TRUE(install(prefix)); }
    void TearDown() override {
        if (fs::exists(prefix)) set_writable(prefix, true);  // so that the scratch directory can go
    }
};

TEST_F(Installed, ProgramAndItsFilesInOnePrivateDirectoryWithARelativeLinkInBin) {
    for (const char* file : {"lib/qnthelp/qnthelp", "lib/qnthelp/QNT50.DOC", "lib/qnthelp/CONFIG.QNT",
                             "share/man/man1/qnthelp.1.gz", "share/doc/qnthelp/README.md",
                             "share/doc/qnthelp/copyright", "share/doc/qnthelp/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_TRUE((fs::status(prefix / "lib/qnthelp/qnthelp").permissions() & fs::perms::others_exec) != fs::perms::none);
    ASSERT_TRUE(fs::is_symlink(prefix / "bin/qnthelp"));
    EXPECT_EQ(fs::read_symlink(prefix / "bin/qnthelp"), "../lib/qnthelp/qnthelp");
    EXPECT_EQ(fs::canonical(prefix / "bin/qnthelp"), fs::canonical(prefix / "lib/qnthelp/qnthelp"));
}

// Found by its name on PATH, run from an empty directory: it finds its document
// beside its real path, behind the link. As root the run is the user nobody's,
// who may not write anywhere in the tree; otherwise the tree is made read-only.
TEST_F(Installed, ThroughTheLinkOnPathFromAnotherDirectoryItOpensTopicB) {
    set_writable(prefix, false);
    fs::current_path(place.work);
    std::vector<std::string> command{"/usr/bin/env", "qnthelp"};
    if (geteuid() == 0)
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", "qnthelp"};
    pty_run::Run run{};
    pty_run::start(run, command, {"PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin"});
    ASSERT_TRUE(past_title(run)) << screen_text(run);
    pty_run::type(run, "b");
    EXPECT_TRUE(pty_run::wait_for_text(run, 1, topic_b_heading)) << screen_text(run);
    pty_run::type(run, "\x1b");
    EXPECT_TRUE(pty_run::wait_for_text(run, 4, menu_first_entry));
    pty_run::type(run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(run), 0);
    pty_run::expect_terminal_restored(run);
    pty_run::finish(run);
}

TEST(InstallStaged, DestdirHoldsTheTreeUnderThePrefix) {
    InstallPlace place;
    const fs::path stage = place.scratch.path() / "stage";
    ASSERT_TRUE(install("/usr", stage));
    EXPECT_TRUE(fs::is_regular_file(stage / "usr/lib/qnthelp/qnthelp"));
    EXPECT_TRUE(fs::is_regular_file(stage / "usr/lib/qnthelp/QNT50.DOC"));
    EXPECT_TRUE(fs::is_regular_file(stage / "usr/share/man/man1/qnthelp.1.gz"));
    ASSERT_TRUE(fs::is_symlink(stage / "usr/bin/qnthelp"));
    EXPECT_EQ(fs::canonical(stage / "usr/bin/qnthelp"), fs::canonical(stage / "usr/lib/qnthelp/qnthelp"));
}

// A path is at most 79 characters in its DOS form: "C:", the directory with
// backslashes, a backslash and QNT50.DOC. So the document beside the program is
// found from a real directory of 67 characters and not from one of 68, where
// the viewer says it cannot open it.
TEST(InstallDirectory, SixtySevenCharactersIsTheLongestThatFindsTheDocument) {
    struct Case {
        size_t directory_length;
        int row;
        const std::string& shown;
    };
    const Case cases[] = {{67, 1, topic_b_heading}, {68, 13, document_not_found}};
    for (const Case& c : cases) {
        InstallPlace place;
        const std::string base = fs::canonical(place.scratch.path()).string() + "/";
        const std::string below = "/lib/qnthelp";
        if (base.size() + 1 + below.size() > c.directory_length)
            GTEST_SKIP() << "the temporary directory " << base << " is too long for this test";
        const fs::path prefix = base + std::string(c.directory_length - base.size() - below.size(), 'p');
        ASSERT_EQ((prefix.string() + below).size(), c.directory_length);
        ASSERT_TRUE(install(prefix));
        fs::current_path(place.work);
        pty_run::Run run{};
        pty_run::start(run, {(prefix / "bin/qnthelp").string()});
        ASSERT_TRUE(past_title(run)) << screen_text(run);
        pty_run::type(run, "b");
        EXPECT_TRUE(pty_run::wait_for_text(run, c.row, c.shown))
            << c.directory_length << " characters:\n" << screen_text(run);
        pty_run::type(run, "q");  // Quit in the message box; in the pager nothing
        pty_run::finish(run);
    }
}

}  // namespace
