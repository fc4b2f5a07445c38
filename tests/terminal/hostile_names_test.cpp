// The real viewer in a pseudo-terminal against names a user or an attacker can
// arrange: a FIFO and the terminal itself where the files should be, and a
// configuration name that holds terminal commands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/terminal/pty_run.h"

namespace fs = std::filesystem;

namespace {

using emulator::row_text;

// A directory of its own, made the current one while the viewer starts (it
// inherits it), and removed at the end.
struct Directory {
    fs::path path;
    fs::path former = fs::current_path();
    Directory() {
        char pattern[] = "/tmp/qnt-hostile-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path = pattern;
    }
    ~Directory() {
        fs::current_path(former);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

bool screen_shows(const emulator::Emulator& screen, const std::string& text) {
    for (int row = 0; row < screen.rows; ++row)
        if (row_text(screen, row).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(HostileNames, AFifoDocumentAndTheTerminalAsConfigurationAreFilesThatCannotBeOpened) {
    // A copy of the viewer in a directory where QNT50.DOC is a FIFO and
    // CONFIG.QNT leads to the terminal: every place the opener tries (the
    // current directory, the program's, the bare name) meets one of them.
    Directory directory;
    const fs::path viewer = directory.path / "qnthelp";
    fs::copy_file(QNT_VIEWER, viewer);
    ASSERT_EQ(mkfifo((directory.path / "QNT50.DOC").c_str(), 0644), 0);
    fs::create_symlink("/dev/tty", directory.path / "CONFIG.QNT");
    fs::current_path(directory.path);

    pty_run::Run run{};
    pty_run::start(run, {viewer.string()});
    ASSERT_TRUE(pty_run::wait_until(run, [&] { return screen_shows(run.screen, "QUENTARA version 5.0"); }))
        << "no title screen: the configuration's open waited";
    pty_run::type(run, " ");
    ASSERT_TRUE(pty_run::wait_for_text(run, 4, "(A)  Keyword search"));
    pty_run::type(run, "c");
    EXPECT_TRUE(pty_run::wait_for_text(run, 13, "Can not open input file QNT50.DOC"))
        << "no message box: the document's open waited";
    pty_run::type(run, "q");
    EXPECT_EQ(pty_run::wait_for_end(run), 0);
    pty_run::expect_terminal_restored(run);
    pty_run::finish(run);
}

TEST(HostileNames, ControlBytesInTheConfigurationsNameAreShownNotObeyed) {
    // A name that would retitle the window and clear the screen.
    Directory directory;
    // The last is a CSI as UTF-8 terminals take it: the code point 9Bh.
    const std::string name = "\x1b]0;owned\a\x1b[2J\xc2\x9b" "2J.CFG";
    std::ofstream(directory.path / name) << "not in a section\r\n";
    fs::current_path(directory.path);

    pty_run::Run run{};
    pty_run::start(run, {QNT_VIEWER, "@" + name});
    EXPECT_EQ(pty_run::wait_for_end(run), 0);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\a^[]0;owned\a^[[2JM-^[2J.CFG"), std::string::npos) << run.output;
    // The rest of the line as it always was, in the terminal's own line ends.
    EXPECT_NE(run.output.find(".CFG : error on line 1\r\n\r\n"), std::string::npos) << run.output;
    EXPECT_TRUE(screen_shows(run.screen, "^[]0;owned^[[2J")) << "the text is on the screen";
    EXPECT_TRUE(pty_run::same_settings(run.before, pty_run::settings_now(run)));
    pty_run::finish(run);
}
