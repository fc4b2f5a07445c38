/*
 * Tests the drawing of one document line on row 5. A tab at column c fills blanks up to column (c
 * / 8 + 1) * 8 + 1, other bytes show as their own glyphs, highlight 1 picks attribute 0x1F over
 * 0x17, and nothing passes column 80. help::column_of_offset and column_after_tab are checked
 * against the same tab rule. Two tests run the pager: one checks the status bar under a long last
 * line, and one compares a whole page with a golden file.
 */
#include <gtest/gtest.h>

#include <string>

#include "help/document_line.h"
#include "help/help_document.h"
#include "pc/keyboard.h"
#include "screen/text_output.h"
#include "tests/help/help_fixture.h"

using namespace help_test;
using headless::attr_at;
using headless::char_at;
using headless::text_at;

namespace {

class DocumentLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_screen();
        set_up_arena();
    }
    // Draws the whole text as one line, from column 1 of row 5.
    void draw(const std::string& text, uint16_t column = 1, uint16_t highlight = 0) {
        place_document(text);
        help::draw_document_line(column, 5, 0, static_cast<uint16_t>(text.size()), highlight);
    }
};

// The first column of row 5 that holds the character.
int column_of(uint8_t c) {
    // Returns 0 when the character is absent, as for an X pushed past column 80.
    for (int column = 1; column <= 80; ++column)
        if (char_at(column, 5) == c) return column;
    return 0;
}

}  // namespace

TEST_F(DocumentLineTest, ATabMovesToTheColumnAfterTheNextStop) {
    struct Case {
        int tab_column;
        int next_column;
    };
    // A tab at 8 goes to 17 because 8 / 8 + 1 = 2 gives column 2 * 8 + 1; a tab at 72 would reach
    // 81, off the row.
    const Case cases[] = {{1, 9}, {2, 9}, {7, 9}, {8, 17}, {9, 17}, {15, 17}, {16, 25}, {17, 25}, {72, 81}};
    for (const Case& c : cases) {
        // Row 5 is refilled for each case, so an X left by an earlier case cannot be found.
        screen::fill_rect(1, 5, 80, 5, 1);
        const std::string text = std::string(c.tab_column - 1, '.') + "\tX";
        draw(text);
        EXPECT_EQ(column_of('X'), c.next_column == 81 ? 0 : c.next_column) << "tab at " << c.tab_column;
        // Every cell the tab covers is a blank in the normal attribute; the bound of 80 cuts the
        // loop short for the tab at 72.
        for (int column = c.tab_column; column < c.next_column && column <= 80; ++column) {
            EXPECT_EQ(char_at(column, 5), ' ') << "tab at " << c.tab_column << ", column " << column;
            EXPECT_EQ(attr_at(column, 5), 0x17);
        }
        // The match column that the highlight uses follows the same rule.
        EXPECT_EQ(help::column_of_offset(0, static_cast<uint16_t>(text.size() - 1)), uint32_t(c.next_column));
    }
}

TEST_F(DocumentLineTest, TabsFollowEachOther) {
    // The first tab goes from 1 to 9 and the second from 9 to 17, where A lands. The third tab, at
    // 18, reaches 25, which puts the dot at 25 and B, offset 5, at 26.
    draw("\t\tA\t.B");
    EXPECT_EQ(column_of('A'), 17);
    EXPECT_EQ(column_of('B'), 26);
    EXPECT_EQ(help::column_of_offset(0, 5), 26u);
}

TEST_F(DocumentLineTest, EveryOtherByteShowsAsItsGlyph) {
    // CR, LF, ESC, DEL and 0xFF are stored as raw cell bytes rather than acted on.
    draw(std::string("\x01\x0d\x0a\x1b\x7f\xff a", 8));
    EXPECT_EQ(text_at(1, 5, 8), std::string("\x01\x0d\x0a\x1b\x7f\xff a", 8));
}

TEST_F(DocumentLineTest, AttributeFollowsTheHighlightFlag) {
    draw("ab", 1, 0);
    EXPECT_EQ(attr_at(1, 5), 0x17);
    // With highlight 1, every drawn cell gets 0x1F, here from column 10.
    draw("ab", 10, 1);
    EXPECT_EQ(attr_at(10, 5), 0x1F);
    EXPECT_EQ(attr_at(11, 5), 0x1F);
    EXPECT_EQ(text_at(10, 5, 2), "ab");
}

TEST_F(DocumentLineTest, LinesAreCutAtColumnEighty) {
    struct Case {
        std::string text;
        uint16_t column;
        uint8_t at_80;
    };
    // A tab at 76 reaches 81, which blanks 76 to 80, and "match" drawn from 78 puts the t in
    // column 80.
    const Case cases[] = {
        {std::string(79, '.') + "XYZ", 1, 'X'},
        {std::string(75, '.') + "\tXYZ", 1, ' '},  // the tab's blanks reach column 80
        {std::string(200, '\t'), 1, ' '},
        {"match", 78, 't'},
        {"\tmatch", 80, ' '},
    };
    for (const Case& c : cases) {
        // The whole screen is refilled, so row 6 staying all 0x47 shows whether any cell was
        // written past column 80.
        screen::fill_rect(1, 1, 80, 25, 4);
        draw(c.text, c.column);
        EXPECT_EQ(char_at(80, 5), c.at_80) << c.text;
        // Nothing ran on into the next row.
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(attr_at(column, 6), 0x47) << c.text;
    }
}

// Every cell of the row and of its neighbours against the rule cell by cell:
// runs of bytes of every length around the eight that may be drawn at once,
// cut at the right edge anywhere in such a run, with tabs between them.
TEST_F(DocumentLineTest, EveryCellOfTheRowFollowsTheRuleCellByCell) {
    const std::string texts[] = {
        "", "a", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnopq", std::string(85, 'r'),
        "ab\tcdefghijkl\tmn", "\t\tabcdefghijklmnopqrstuvwxyz0123456789", std::string(79, 's') + "\tt",
        std::string(40, 'u') + "\t" + std::string(40, 'v'),
    };
    for (const std::string& text : texts) {
        // These start columns lie on both sides of a tab stop and near the right edge; 81 starts
        // past the row, so the model expects nothing drawn.
        for (uint16_t column : {1, 2, 8, 9, 70, 73, 74, 79, 80, 81}) {
            screen::fill_rect(1, 1, 80, 25, 4);
            draw(text, column);
            std::string expected(80, ' ');
            std::string expected_attrs(80, '\x47');
            // Models the rule: c advances one column per byte, or to column_after_tab for a tab,
            // writes only columns up to 80, and stops once c passes 80.
            uint32_t c = column;
            for (char b : text) {
                if (c > 80) break;
                const uint32_t next = b == '\t' ? help::column_after_tab(c) : c + 1;
                for (; c < next; ++c)
                    if (c <= 80) {
                        expected[c - 1] = b == '\t' ? ' ' : b;
                        expected_attrs[c - 1] = '\x17';
                    }
            }
            std::string attrs;
            for (int at = 1; at <= 80; ++at) attrs += static_cast<char>(attr_at(at, 5));
            EXPECT_EQ(text_at(1, 5, 80), expected) << text << " from column " << column;
            EXPECT_EQ(attrs, expected_attrs) << text << " from column " << column;
            // Rows 4 and 6 stay blank, so the draw neither started early nor wrapped.
            EXPECT_EQ(text_at(1, 4, 80), std::string(80, ' '));
            EXPECT_EQ(text_at(1, 6, 80), std::string(80, ' '));
        }
    }
}

TEST_F(DocumentLineTest, ALongLineOnTheLastRowLeavesTheStatusBarAlone) {
    std::vector<std::string> lines = numbered_lines(30);
    lines[22] = std::string(300, 'w');
    // Seventy v's put the first tab at column 71, which blanks 71 to 80; the tabs after it start
    // past the row and must draw nothing.
    lines[21] = std::string(70, 'v') + "\t\t\t\t";
    place_document(document_of(lines));
    std::string status_bar;
    // The single step runs at the pager's first wait and captures row 25 while the page is shown.
    run_pager_with(0, 0, [&] {
        std::vector<std::function<void()>> steps;
        steps.push_back([&] { status_bar = text_at(1, 25, 80); });
        return steps;
    }());
    EXPECT_EQ(status_bar, "    \x18 \x19    PgUp PgDn    Home End    ALT-S F3" + std::string(36, ' '));
    // Attribute 0x97, not the document's 0x17, shows that the 300-byte line did not spill onto row
    // 25.
    EXPECT_EQ(attr_at(1, 25), 0x97);
    EXPECT_EQ(text_at(1, 24, 80), std::string(80, 'w'));
    EXPECT_EQ(text_at(71, 23, 10), std::string(10, ' '));
}

TEST_F(DocumentLineTest, PagePicture) {
    // The page covers a tab at line start, tabs between fields, a tab after seven characters, an
    // empty line, and control and box-drawing glyphs.
    std::vector<std::string> lines = numbered_lines(40);
    lines[0] = "QUENTARA 5.0 \xcd\xcd help";
    lines[2] = "\tIndented by a tab";
    lines[3] = "Name\tValue\tNote";
    lines[4] = "1234567\tafter a tab in column 8";
    lines[5] = "";
    lines[6] = "Glyphs: \x01\x02\x03 \xb0\xb1\xb2 \xda\xc4\xbf";
    place_document(document_of(lines));
    // The comparison runs inside the pager's first wait, while the page is on screen.
    run_pager_with(0, 0, {[] { headless::expect_screen_matches("pager_page_colour"); }});
}
