// The viewer with the bundled help document, in a pseudo-terminal read back
// through libvterm: every topic of the menu opens at its heading, paging and the
// keyword search reach the document's end, and Esc brings the whole menu back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/pty_run.h"

namespace {

using emulator::row_text;

constexpr int text_row_2 = 1;  // screen rows counted from 0 here
constexpr int text_row_24 = 23;
// The document ends with CR LF, so its last line is empty and the text's last
// words stand on row 23 of the last page.
constexpr int last_words_row = 22;
const char* const page_down = "\x1b[6~";
const char* const end_key = "\x1b[F";
const char* const alt_s = "\x1bs";

struct Viewer {
    pty_run::Run run{};
    Viewer() { pty_run::start(run, {QNT_VIEWER, "CTRL"}); }
    ~Viewer() { pty_run::finish(run); }
    bool shows_menu() { return pty_run::wait_for_text(run, 19, "Enter your option [A-L] : "); }
    bool row_shows(int row, const std::string& text) { return pty_run::wait_for_text(run, row, text); }
};

}  // namespace

TEST(HelpTopics, EveryTopicOpensAtItsHeading) {
    const std::vector<std::string> labels = {
        "Main features", "Command line arguments", "Pull down menu & mouse", "Command reference",
        "Hot keys",      "Benchmark",              "\"How to\" example",     "Support",
        "Introducing MARVOLIN", "Introducing TESSARIN"};
    Viewer v;
    ASSERT_TRUE(v.shows_menu());
    for (size_t i = 0; i < labels.size(); ++i) {
        pty_run::type(v.run, std::string(1, static_cast<char>('b' + i)));
        EXPECT_TRUE(v.row_shows(text_row_2, "\u2550\u2550\u2550 " + labels[i] + " \u2550"))
            << labels[i] << ": row 2 shows " << row_text(v.run.screen, text_row_2);
        // The title bar stays above the pager.
        EXPECT_NE(row_text(v.run.screen, 0).find("Quentara   ---   HELP"), std::string::npos);
        pty_run::type(v.run, "\x1b");
        ASSERT_TRUE(v.shows_menu()) << labels[i];
    }
    pty_run::type(v.run, "\x1b");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
}

TEST(HelpTopics, PagingAndTheSearchReachTheEnd) {
    Viewer v;
    ASSERT_TRUE(v.shows_menu());
    pty_run::type(v.run, "k");
    ASSERT_TRUE(v.row_shows(text_row_2, "Introducing TESSARIN"));
    const std::string last_row = row_text(v.run.screen, text_row_24);
    pty_run::type(v.run, page_down);
    // Pages overlap by one line.
    EXPECT_TRUE(v.row_shows(text_row_2, last_row.substr(0, last_row.find_last_not_of(' ') + 1)))
        << row_text(v.run.screen, text_row_2);
    pty_run::type(v.run, end_key);
    EXPECT_TRUE(v.row_shows(last_words_row, "Esc for the list of topics"));

    // From the top, the keyword is found in the document's last lines: the last
    // page stands, with the match on its row.
    pty_run::type(v.run, "\x1b");
    ASSERT_TRUE(v.shows_menu());
    pty_run::type(v.run, "a");
    ASSERT_TRUE(v.row_shows(12, "Keyword  search"));
    pty_run::type(v.run, "bundle price\r");
    EXPECT_TRUE(v.row_shows(last_words_row, "Esc for the list of topics"));
    bool match_shown = false;
    for (int row = text_row_2; row <= text_row_24; ++row)
        match_shown = match_shown || row_text(v.run.screen, row).find("Ask for the bundle price") != std::string::npos;
    EXPECT_TRUE(match_shown);

    // F3 after the only match: the box, then Skip.
    pty_run::type(v.run, "\x1bOR");
    EXPECT_TRUE(v.row_shows(13, "Keywork not found"));
    pty_run::type(v.run, "s");
    pty_run::type(v.run, alt_s);
    EXPECT_TRUE(v.row_shows(12, "Keyword  search"));
    pty_run::type(v.run, "\x1b");
    pty_run::type(v.run, "\x1b");
    ASSERT_TRUE(v.shows_menu());
    pty_run::type(v.run, "l");
    EXPECT_EQ(pty_run::wait_for_end(v.run), 0);
}
