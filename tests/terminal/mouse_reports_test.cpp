// The mouse reports the viewer asks for, and the strings that stop them again:
// click reports in the SGR form where the terminal has it, in the X10 form
// alone where GNU screen stands between (TERM names one of its descriptions,
// or STY is set), since screen 4.9 damages SGR reports and holds a lone Esc
// while they are on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/capabilities.h"

namespace {

const std::string sgr_on = "\x1b[?1000h\x1b[?1006h", sgr_off = "\x1b[?1006l\x1b[?1000l";
const std::string x10_on = "\x1b[?1000h", x10_off = "\x1b[?1000l";

struct Case {
    const char* term;
    const char* screen_session;  // STY, or null
    bool x10;                    // else SGR
};

void expect_reports(const Case& c) {
    const terminal::Capabilities caps = terminal::load_capabilities(c.term, c.screen_session);
    const std::string where = std::string("TERM=") + c.term + " STY=" + (c.screen_session ? c.screen_session : "(unset)");
    ASSERT_FALSE(caps.cannot_place_cursor) << where << ": no such description";
    EXPECT_TRUE(caps.mouse) << where;
    EXPECT_EQ(caps.mouse_on, c.x10 ? x10_on : sgr_on) << where;
    EXPECT_EQ(caps.mouse_off, c.x10 ? x10_off : sgr_off) << where;
}

TEST(MouseReports, X10FormAloneBehindGnuScreen) {
    const Case cases[] = {
        {"xterm-256color", nullptr, false},
        {"tmux-256color", nullptr, false},
        {"xterm-256color", "", false},  // an empty STY names no session
        // screen's own descriptions, also where screen runs ssh and STY stays behind.
        {"screen", nullptr, true},
        {"screen-256color", nullptr, true},
        {"screen.xterm-256color", nullptr, true},
        // A screen whose "term" names another description, and tmux inside screen.
        {"xterm-256color", "4242.pts-3.host", true},
        {"tmux-256color", "4242.pts-3.host", true},
    };
    for (const Case& c : cases) expect_reports(c);
}

// A description compiled into a directory of the test's own, found through
// TERMINFO while the object lives.
struct PrivateDescription {
    std::string directory;
    std::string kept_terminfo;
    bool had_terminfo = false;
    bool compiled = false;
    explicit PrivateDescription(const std::string& source_text) {
        directory = testing::TempDir() + "qnt-terminfo-XXXXXX";
        if (mkdtemp(directory.data()) == nullptr) return;
        const std::string source = directory + "/description.src";
        std::ofstream(source) << source_text;
        const std::string command = "tic -o '" + directory + "' '" + source + "' 2>/dev/null";
        compiled = std::system(command.c_str()) == 0;
        const char* before = std::getenv("TERMINFO");
        had_terminfo = before != nullptr;
        if (had_terminfo) kept_terminfo = before;
        setenv("TERMINFO", directory.c_str(), 1);
    }
    ~PrivateDescription() {
        if (had_terminfo) {
            setenv("TERMINFO", kept_terminfo.c_str(), 1);
        } else {
            unsetenv("TERMINFO");
        }
        std::filesystem::remove_all(directory);
    }
};

TEST(MouseReports, ANameThatOnlyBeginsAsScreensIsNoScreen) {
    const PrivateDescription description("screenplay|a name that only begins as GNU screen's, use=xterm-256color,\n");
    ASSERT_TRUE(description.compiled) << "tic could not compile the description";
    expect_reports({"screenplay", nullptr, false});
}

}  // namespace
