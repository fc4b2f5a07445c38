// Terminal descriptions that cannot serve as they stand: one without a cursor
// address (dumb), strings that cannot be filled in from numbers, one without
// a way to switch attributes off (vt52). Private descriptions are compiled
// with tic into a directory of the test's own and found through TERMINFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/capabilities.h"
#include "tests/terminal/pty_run.h"

namespace {


const std::string viewer = QNT_VIEWER;

// Each is xterm-256color with one string broken.
const char* const broken_descriptions = R"(
qnt-cup-string|cursor address that takes a string,
	cup=\E[%i%p1%d;%p2%sH, use=xterm-256color,
qnt-cup-ninth|cursor address that asks for a ninth parameter,
	cup=\E[%i%p1%d;%p2%dH%p9%d, use=xterm-256color,
qnt-colour-string|colours that take strings,
	setaf=\E[3%p1%sm, setab=\E[4%p1%sm, use=xterm-256color,
qnt-region-third|scrolling region that asks for a third parameter,
	csr=\E[%i%p1%d;%p3%dr, use=xterm-256color,
qnt-counts-by-length|counts taken as the length of a string,
	cuf=\E[%p1%lC, ech=\E[%p1%lX, indn=\E[%p2%dS, vpa=\E[%p1%ld, use=xterm-256color,
qnt-termcap-style|cursor address with its parameters in order (termcap's way),
	cup=\E[%i%d;%dH, use=xterm-256color,
)";

// The descriptions compiled into a directory made for them, removed at the end.
struct PrivateTerminfo {
    std::string directory;
    bool compiled = false;
    PrivateTerminfo() {
        directory = testing::TempDir() + "qnt-terminfo-XXXXXX";
        if (mkdtemp(directory.data()) == nullptr) return;
        const std::string source = directory + "/broken.src";
        std::ofstream(source) << broken_descriptions;
        const std::string command = "tic -o '" + directory + "' '" + source + "' 2>/dev/null";
        compiled = std::system(command.c_str()) == 0;
    }
    ~PrivateTerminfo() { std::filesystem::remove_all(directory); }
};

// The directory with the compiled descriptions; empty when tic failed.
std::string private_terminfo() {
    static const PrivateTerminfo terminfo;
    return terminfo.compiled ? terminfo.directory : std::string();
}

TEST(TerminalDescriptions, StringsThatCannotBeFilledInFromNumbersAreAbsent) {
    ASSERT_FALSE(private_terminfo().empty()) << "tic could not compile the descriptions";
    const char* before = std::getenv("TERMINFO");
    const std::string kept = before ? before : "";
    setenv("TERMINFO", private_terminfo().c_str(), 1);
    const terminal::Capabilities whole = terminal::load_capabilities("xterm-256color");
    const terminal::Capabilities cup_string = terminal::load_capabilities("qnt-cup-string");
    const terminal::Capabilities cup_ninth = terminal::load_capabilities("qnt-cup-ninth");
    const terminal::Capabilities colour_string = terminal::load_capabilities("qnt-colour-string");
    const terminal::Capabilities region_third = terminal::load_capabilities("qnt-region-third");
    const terminal::Capabilities by_length = terminal::load_capabilities("qnt-counts-by-length");
    const terminal::Capabilities termcap_style = terminal::load_capabilities("qnt-termcap-style");
    if (before) {
        setenv("TERMINFO", kept.c_str(), 1);
    } else {
        unsetenv("TERMINFO");
    }

    EXPECT_FALSE(whole.cannot_place_cursor);
    for (const std::string* kept_string :
         {&whole.cup, &whole.csr, &whole.cuf, &whole.ech, &whole.indn, &whole.setaf, &whole.vpa})
        EXPECT_FALSE(kept_string->empty());
    EXPECT_TRUE(cup_string.cannot_place_cursor);
    EXPECT_TRUE(cup_ninth.cannot_place_cursor);
    EXPECT_TRUE(colour_string.setaf.empty());
    EXPECT_TRUE(colour_string.setab.empty());
    EXPECT_EQ(colour_string.colours, 0);
    EXPECT_TRUE(region_third.csr.empty());
    EXPECT_FALSE(region_third.cup.empty());
    EXPECT_TRUE(by_length.cuf.empty());
    EXPECT_TRUE(by_length.ech.empty());
    EXPECT_TRUE(by_length.indn.empty());
    EXPECT_TRUE(by_length.vpa.empty());
    EXPECT_FALSE(by_length.rin.empty());
    EXPECT_FALSE(termcap_style.cannot_place_cursor);
}

// Neither a terminal without a cursor address nor one whose address cannot be
// filled in can show the viewer's screen: one line names the terminal and what
// to set, nothing else reaches the terminal, and the status is 1.
TEST(TerminalDescriptions, OnesThatCannotPlaceTheCursorAreRefused) {
    ASSERT_FALSE(private_terminfo().empty()) << "tic could not compile the descriptions";
    for (const char* term : {"dumb", "qnt-cup-string", "qnt-cup-ninth"}) {
        pty_run::Run run{};
        pty_run::start(run, {viewer}, {std::string("TERM=") + term, "TERMINFO=" + private_terminfo()});
        EXPECT_EQ(pty_run::wait_for_end(run), 1) << term;
        // Standard error is the terminal too; the line ends as the terminal's
        // own settings end it.
        EXPECT_EQ(run.output, std::string("qnthelp: terminal '") + term +
                                  "' cannot place the cursor; set TERM to your terminal's name "
                                  "(xterm-256color, linux, ...)\r\n");
        EXPECT_TRUE(pty_run::same_settings(run.before, pty_run::settings_now(run))) << term;
        pty_run::finish(run);
    }
}

// A description with broken colours runs in monochrome; vt52 (no ANSI control
// sequences, no sgr0) gets only what its description holds: no CSI at all,
// neither for attributes nor for xterm's Meta key.
TEST(TerminalDescriptions, OnesWithBrokenOrMissingStringsStillRun) {
    ASSERT_FALSE(private_terminfo().empty()) << "tic could not compile the descriptions";
    for (const char* term : {"qnt-colour-string", "vt52"}) {
        pty_run::Run run{};
        pty_run::start(run, {viewer, "CTRL"}, {std::string("TERM=") + term, "TERMINFO=" + private_terminfo()});
        EXPECT_TRUE(pty_run::wait_until(run, [&] { return run.output.find("Keyword search") != std::string::npos; }))
            << term;
        pty_run::type(run, "l");
        EXPECT_EQ(pty_run::wait_for_end(run), 0) << term;
        EXPECT_TRUE(pty_run::same_settings(run.before, pty_run::settings_now(run))) << term;
        if (std::string(term) == "vt52") {
            EXPECT_EQ(run.output.find("\x1b["), std::string::npos) << "an ANSI control sequence sent to a vt52";
        }
        pty_run::finish(run);
    }
}

}  // namespace
