/*
 * Tests for the pager's keyword search (Alt-S for the dialog, F3 to find again), run against a
 * real screen and arena with scripted keys and clicks. Each test places a numbered document,
 * drives `run_pager_with` through steps at the pager's waits, and reads back the top line and the
 * highlighted cells with `page_now`. The cases pin down several behaviours: where a match brings
 * the page (its line on row 7, bounded by the last page), that each search starts from the page's
 * top line, and what happens after the not-found box or a cancelled dialog. They also cover how
 * tabs, line ends and the 19-character limit shape the keyword and its highlight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_document.h"
#include "help/pager.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "tests/help/help_fixture.h"

using namespace help_test;
using headless::attr_at;
using headless::char_at;
using headless::press_extended;
using headless::text_at;
using headless::type;

namespace {

// Attribute the cells beside a match must keep, so a highlight that spills one cell either way is
// caught.
constexpr uint8_t plain = 0x17;
// Attribute `page_now` looks for; any text-area cell with it counts as highlighted.
constexpr uint8_t bright = 0x1F;

// Only the screen and the arena are reset per test; each test places its own document before
// running the pager.
class KeywordSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_screen();
        set_up_arena();
    }
};

// A numbered document with some lines replaced.
std::string document_with(int count, const std::vector<std::pair<int, std::string>>& replaced) {
    // Index k is a shown line, so with the page at its top, line k stands on row 2 + k.
    std::vector<std::string> lines = numbered_lines(count);
    for (const auto& [k, text] : replaced) lines[k] = text;
    return document_of(lines);
}

// A snapshot of the text area taken inside a step, while the pager waits.
struct Page {
    std::string top;    // the line on row 2
    int bright_row = 0;  // the row with highlighted cells, 0 for none
    // `bright_from` is the first bright cell of `bright_row`, but `bright_to` is the last bright
    // cell on any row, so a highlight spread over two rows would show up as a wrong `bright_to`.
    int bright_from = 0, bright_to = 0;
};

// What the text area shows: its top line and where the highlight lies.
Page page_now() {
    Page page;
    page.top = row_start(2);
    // Rows 2 to 24 are the text area; row 25, the status bar, is left out on purpose.
    for (int row = 2; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column)
            if (attr_at(column, row) == bright) {
                if (page.bright_row == 0) {
                    page.bright_row = row;
                    page.bright_from = column;
                }
                page.bright_to = column;
            }
    return page;
}

// Steps shared by the tests: each one presses or types once, at one wait of the pager.
auto alt_s = [] { press_extended(pc::scan::alt_s); };
auto f3 = [] { press_extended(pc::scan::f3); };
// Captures the keys by value, since the step runs later, inside the pager.
auto typing(const std::string& keys) {
    return [keys] { type(keys); };
}

}  // namespace

TEST_F(KeywordSearchTest, AMatchOnThePageIsHighlightedInPlace) {
    place_document(document_with(100, {{5, "find the needle here"}}));
    Page page;
    run_pager_with(0, 0, {alt_s, typing("needle\r"), [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(0));
    EXPECT_EQ(page.bright_row, 7);
    EXPECT_EQ(page.bright_from, 10);
    EXPECT_EQ(page.bright_to, 15);
    EXPECT_EQ(text_at(10, 7, 6), "needle");
    EXPECT_EQ(attr_at(9, 7), plain);
    EXPECT_EQ(attr_at(16, 7), plain);
}

TEST_F(KeywordSearchTest, AMatchOffThePageMovesItsLineToRowSeven) {
    struct Case {
        int line;   // of the match, in a document of 100 lines
        int top;
        int row;
    };
    const Case cases[] = {
        {45, 40, 7},   // forty lines below the page
        {81, 76, 7},   // the last line that can stand on row 7
        {82, 77, 7},   // from here on the last page
        {95, 77, 20},  // in the last 18 lines: the last page, the match on its own row
        {99, 77, 24},
    };
    for (const Case& c : cases) {
        place_document(document_with(100, {{c.line, "a needle"}}));
        Page page;
        run_pager_with(0, 0, {alt_s, typing("needle\r"), [&] { page = page_now(); }});
        EXPECT_EQ(page.top, line_name(c.top)) << c.line;
        EXPECT_EQ(page.bright_row, c.row) << c.line;
        EXPECT_EQ(page.bright_from, 3) << c.line;
        EXPECT_EQ(page.bright_to, 8) << c.line;
    }
    // Near the top the first page stays: the match is on it already.
    place_document(document_with(100, {{3, "a needle"}}));
    Page page;
    run_pager_with(offset_of_line(50), 0, {[] { press_extended(pc::scan::home); }, alt_s,
                                           typing("needle\r"), [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(0));
    EXPECT_EQ(page.bright_row, 5);
}

TEST_F(KeywordSearchTest, TheSearchStartsAtThePagesTopLine) {
    // A match above the page, and one in the unshown first line, are never found.
    std::vector<std::string> lines = numbered_lines(100);
    lines[10] = "needle above";
    lines[60] = "needle below";
    // The leading "needle " falls in the first physical line, which is never shown and never
    // searched.
    std::string text = "needle " + document_of(lines);
    place_document(text);
    Page page;
    run_pager_with(offset_of_line(30), 0, {alt_s, typing("needle\r"), [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(55));
    EXPECT_EQ(page.bright_row, 7);
}

TEST_F(KeywordSearchTest, FindAgainOnThePageFindsTheNextOccurrence) {
    place_document(document_with(100, {{3, "needle one"}, {10, "needle two needle three"}, {50, "needle four"}}));
    std::vector<Page> pages;
    auto look = [&] { pages.push_back(page_now()); };
    run_pager_with(0, 0, {alt_s, typing("needle\r"), [&] { look(), f3(); }, [&] { look(), f3(); },
                          [&] { look(), f3(); }, look});
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].bright_row, 5);
    EXPECT_EQ(pages[1].bright_row, 12);
    EXPECT_EQ(pages[1].bright_from, 1);
    EXPECT_EQ(pages[2].bright_row, 12);
    EXPECT_EQ(pages[2].bright_from, 12);  // the same line, never the same match
    EXPECT_EQ(pages[3].top, line_name(45));
    EXPECT_EQ(pages[3].bright_row, 7);
}

TEST_F(KeywordSearchTest, FindAgainAfterScrollingSearchesFromThePageShown) {
    place_document(document_with(100, {{40, "a needle"}}));
    std::vector<Page> pages;
    auto look = [&] { pages.push_back(page_now()); };
    run_pager_with(0, 0, {alt_s, typing("needle\r"), [&] { look(), press_extended(pc::scan::page_up); },
                          [&] { look(), f3(); }, look});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].top, line_name(35));
    EXPECT_EQ(pages[1].top, line_name(13));
    EXPECT_EQ(pages[1].bright_row, 0);  // the match is off the page
    // From the page's top line the same match is found again.
    EXPECT_EQ(pages[2].top, line_name(35));
    EXPECT_EQ(pages[2].bright_row, 7);
}

TEST_F(KeywordSearchTest, NothingFoundShowsTheBoxAndForgetsTheKeyword) {
    place_document(document_with(100, {{3, "needle"}}));
    std::string message;
    bool bell = false;
    Page after_skip;
    std::string dialog_title;
    run_pager_with(0, 0, {alt_s, typing("needle\r"), f3,
                          [&] {
                              message = text_at(20, 14, 17);
                              // The bell reaches standard output as a single BEL character when
                              // the box opens.
                              bell = headless::standard_output() == "\a";
                              type("s");
                          },
                          [&] {
                              after_skip = page_now();
                              f3();
                          },
                          [&] { dialog_title = text_at(21, 13, 15); },
                          typing("\x1b")});
    EXPECT_EQ(message, "Keywork not found");
    EXPECT_TRUE(bell);
    EXPECT_EQ(after_skip.top, line_name(0));
    EXPECT_EQ(after_skip.bright_row, 0);
    EXPECT_EQ(text_at(1, 14, 8), line_name(12));  // the box is gone
    EXPECT_EQ(dialog_title, "Keyword  search");  // F3 without a keyword asks for one
}

TEST_F(KeywordSearchTest, KeywordsThatAreNeverFound) {
    struct Case {
        std::string typed;
    };
    // Upper or mixed case, an empty keyword and a longer word are all missed in the same document,
    // so matching is exact and case-sensitive, and an empty keyword finds nothing.
    const Case cases[] = {{"NEEDLE\r"}, {"Needle\r"}, {"\r"}, {"needles\r"}};
    for (const Case& c : cases) {
        place_document(document_with(100, {{3, "needle"}}));
        std::string message;
        run_pager_with(0, 0, {alt_s, typing(c.typed), [&] {
                                  message = text_at(20, 14, 17);
                                  type("s");
                              }});
        EXPECT_EQ(message, "Keywork not found") << testing::PrintToString(c.typed);
    }
}

// "q" in the box ends the program with exit code 0, instead of the pager returning and giving -1.
TEST_F(KeywordSearchTest, QuitInTheNotFoundBoxEndsTheProgram) {
    place_document(document_with(30, {}));
    headless::on_next_wait(alt_s);
    headless::on_next_wait(typing("nothing\r"));
    headless::on_next_wait(typing("q"));
    EXPECT_EQ(headless::exit_code_of([] { help::run_pager(0, 0); }), 0);
}

TEST_F(KeywordSearchTest, CancellingTheDialogRedrawsThePageWithoutHighlight) {
    use_mouse();
    place_document(document_with(100, {{5, "needle"}}));
    // Two ways out of the dialog, Esc in the field and a right click, must behave the same.
    for (auto cancel : std::vector<std::function<void()>>{typing("need\x1b"), [] { headless::click(1, 40, 16); }}) {
        Page before_cancel, after_cancel;
        run_pager_with(0, 0, {alt_s, typing("needle\r"), [&] {
                                  before_cancel = page_now();
                                  alt_s();
                              },
                              cancel, [&] { after_cancel = page_now(); }, f3,
                              [&] { EXPECT_EQ(text_at(21, 13, 15), "Keyword  search"); }, typing("\x1b")});
        EXPECT_EQ(before_cancel.bright_row, 7);
        EXPECT_EQ(after_cancel.top, line_name(0));
        EXPECT_EQ(after_cancel.bright_row, 0);
        // The dialog covered row 13 and the title cells; both are back to text and blanks.
        EXPECT_EQ(text_at(1, 13, 8), line_name(11));  // the dialog is gone
        EXPECT_EQ(text_at(21, 13, 15), std::string(15, ' '));
    }
}

TEST_F(KeywordSearchTest, ALeftClickInTheDialogIsEnter) {
    use_mouse();
    place_document(document_with(100, {{50, "needle"}}));
    Page page;
    // A left click anywhere, here far outside the dialog, finishes the field like Enter.
    run_pager_with(0, 0, {alt_s, [] {
                              type("needle");
                              headless::click(0, 70, 3);
                          },
                          [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(45));
}

TEST_F(KeywordSearchTest, TheNineteenthCharacterStartsTheSearch) {
    // 19 characters fill the field, and the last one starts the search without Enter; the line
    // also continues past the keyword, so the highlight must stop at column 21 (3 + 19 - 1).
    const std::string word = "abcdefghijklmnopqrs";
    place_document(document_with(100, {{50, "x " + word + "tuvw"}}));
    Page page;
    run_pager_with(0, 0, {alt_s, typing(word), [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(45));
    EXPECT_EQ(page.bright_from, 3);
    EXPECT_EQ(page.bright_to, 21);
}

TEST_F(KeywordSearchTest, ExtendedKeysInTheFieldAreDropped) {
    place_document(document_with(100, {{50, "needle"}, {60, "Hneedle"}}));
    Page page;
    run_pager_with(0, 0, {alt_s, [] {
                              press_extended(pc::scan::up);
                              type("need");
                              press_extended(pc::scan::f3);
                              type("le\r");
                          },
                          [&] { page = page_now(); }});
    EXPECT_EQ(page.top, line_name(45));
    EXPECT_EQ(page.bright_from, 1);
    EXPECT_EQ(page.bright_to, 6);
}

TEST_F(KeywordSearchTest, AKeywordWithATabHighlightsTheExpandedTab) {
    // "ab" takes columns 1 and 2 and the tab expands to column 9, so the highlight covers the
    // blanks in columns 3 to 8 and the X.
    place_document(document_with(100, {{4, "ab\tX tail"}}));
    Page page;
    run_pager_with(0, 0, {alt_s, typing("\tX\r"), [&] { page = page_now(); }});
    EXPECT_EQ(page.bright_row, 6);
    EXPECT_EQ(page.bright_from, 3);  // the tab's blanks, columns 3 to 8
    EXPECT_EQ(page.bright_to, 9);    // and the X
    EXPECT_EQ(char_at(9, 6), 'X');
    EXPECT_EQ(text_at(3, 6, 6), std::string(6, ' '));
}

TEST_F(KeywordSearchTest, AKeywordWithALineEndHighlightsOnlyWhatLiesOnItsLine) {
    // Ctrl-J types an LF. A keyword that begins with it matches at the LF of a
    // CR LF, across the line's end: the line shows no highlight and nothing of
    // the next line. An LF alone inside a line is an ordinary byte and is
    // highlighted with the rest.
    struct Case {
        const char* name;
        int line;  // the line replaced, and the one after it
        std::string text, next_text;
        std::string keys;
        int row;  // of the match's line
        std::string row_text;
        int bright_from, bright_to;  // 0: no highlight
    };
    // For each case: the name, the line replaced and its successor's text, the keys typed, the row
    // of the replaced line, the full row expected there, and the highlighted columns. In the third
    // case "a\nb" starts at byte 4 of "alpha\nbeta", so columns 5 to 7 are bright.
    const Case cases[] = {
        {"across the end of line one", 4, "alpha line one", "Beta", "\nB\r", 6, "alpha line one" + std::string(66, ' '), 0,
         0},
        {"across the end of row 24's full line", 22, std::string(77, 'a'), "zz", "\nzz\r", 24,
         std::string(77, 'a') + "   ", 0, 0},
        {"an LF inside a line", 4, "alpha\nbeta", "Beta", "a\nb\r", 6, "alpha\nbeta" + std::string(70, ' '), 5, 7},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = numbered_lines(30);
        lines[c.line] = c.text;
        lines[c.line + 1] = c.next_text;
        place_document(document_of(lines));
        std::string status_bar;
        Page page;
        // The status bar is read before the search so it can be compared afterwards; a match on
        // row 24 that crosses its line end must not write into row 25.
        run_pager_with(0, 0, {[&] {
                                  status_bar = text_at(1, 25, 80);
                                  alt_s();
                              },
                              typing(c.keys), [&] { page = page_now(); }});
        EXPECT_EQ(page.top, line_name(0)) << c.name;
        EXPECT_EQ(page.bright_row, c.bright_from ? c.row : 0) << c.name;
        EXPECT_EQ(page.bright_from, c.bright_from) << c.name;
        EXPECT_EQ(page.bright_to, c.bright_to) << c.name;
        EXPECT_EQ(text_at(1, c.row, 80), c.row_text) << c.name;
        EXPECT_EQ(text_at(1, 25, 80), status_bar) << c.name;
        // The bar's first cell keeps the attribute it had before the search.
        EXPECT_EQ(attr_at(1, 25), 0x97) << c.name;
    }
}

TEST_F(KeywordSearchTest, KeywordSearchEntryOpensTheDialogOverLineZero) {
    place_document(numbered_document(100));
    std::string title, top;
    Page after;
    run_pager_with(offset_of_line(50), 1, {[&] {
                                               title = text_at(21, 13, 15);
                                               top = row_start(2);
                                               type("\x1b");
                                           },
                                           [&] { after = page_now(); }});
    EXPECT_EQ(title, "Keyword  search");
    EXPECT_EQ(top, line_name(0));
    EXPECT_EQ(after.top, line_name(0));
    EXPECT_EQ(text_at(21, 13, 15), std::string(15, ' '));
}

TEST_F(KeywordSearchTest, ANewRunOfThePagerHasNoKeyword) {
    place_document(document_with(100, {{5, "needle"}}));
    run_pager_with(0, 0, {alt_s, typing("needle\r")});
    std::string title;
    // After a completed search and exit, F3 in a new run opens the dialog, so no keyword survives
    // between runs.
    run_pager_with(0, 0, {f3, [&] { title = text_at(21, 13, 15); }, typing("\x1b")});
    EXPECT_EQ(title, "Keyword  search");
}

TEST_F(KeywordSearchTest, DialogAndBoxPictures) {
    place_document(document_with(100, {{5, "needle"}}));
    // Compares the half-typed dialog, then the not-found box after "neex", with stored colour
    // screenshots.
    run_pager_with(0, 0, {alt_s, typing("nee"),
                          [] {
                              headless::expect_screen_matches("search_dialog_colour");
                              type("x\r");
                          },
                          [] {
                              headless::expect_screen_matches("keyword_not_found_colour");
                              type("s");
                          }});
}

TEST_F(KeywordSearchTest, DialogPictureOnMonochrome) {
    // Sets the monochrome video mode again before placing the document, so the dialog is drawn
    // with the monochrome scheme.
    set_up_screen(true);
    place_document(document_with(100, {{5, "needle"}}));
    run_pager_with(0, 0, {alt_s, typing("nee"), [] {
                              headless::expect_screen_matches("search_dialog_mono");
                              type("\x1b");
                          }});
}
