// The mouse reports the viewer asks for, and the strings that stop them again:
// click reports in the SGR form where the terminal has it; none inside GNU
// screen (STY set), since screen 4.9 holds a lone Esc back while any are on;
// the X10 form alone where only TERM names one of screen's descriptions, since
// screen damages SGR reports.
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

enum class Reports { sgr, x10, none };

struct Case {
    const char* term;
    const char* screen_session;  // STY, or null
    Reports reports;
};

void expect_reports(const Case& c) {
    const terminal::Capabilities caps = terminal::load_capabilities(c.term, c.screen_session);
    const std::string where = std::string("TERM=") + c.term + " STY=" + (c.screen_session ? c.screen_session : "(unset)");
    ASSERT_FALSE(caps.cannot_place_cursor) << where << ": no such description";
    EXPECT_EQ(caps.mouse, c.reports != Reports::none) << where;
    if (c.reports == Reports::none) return;
    EXPECT_EQ(caps.mouse_on, c.reports == Reports::x10 ? x10_on : sgr_on) << where;
    EXPECT_EQ(caps.mouse_off, c.reports == Reports::x10 ? x10_off : sgr_off) << where;
}

TEST(MouseReports, NoneInsideGnuScreenAndX10FormWhereTermNamesItsDescriptions) {
    const Case cases[] = {
        {"xterm-256color", nullptr, Reports::sgr},
        {"tmux-256color", nullptr, Reports::sgr},
        {"xterm-256color", "", Reports::sgr},  // an empty STY names no session
        // screen's own descriptions: tmux set up so, or screen over ssh, where STY stays behind.
        {"screen", nullptr, Reports::x10},
        {"screen-256color", nullptr, Reports::x10},
        {"screen.xterm-256color", nullptr, Reports::x10},
        // Inside screen, whatever its "term" names; tmux inside screen too.
        {"screen", "4242.pts-3.host", Reports::none},
        {"xterm-256color", "4242.pts-3.host", Reports::none},
        {"tmux-256color", "4242.pts-3.host", Reports::none},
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
    expect_reports({"screenplay", nullptr, Reports::sgr});
}

}  // namespace
