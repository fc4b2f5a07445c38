#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/memory_arena.h"
#include "help/help_document.h"
#include "tests/help/help_fixture.h"

using namespace help;
using help_test::place_document;

namespace {

std::vector<uint16_t> entries() {
    std::vector<uint16_t> table;
    for (uint16_t k = 0; k < help_document.entry_count; ++k) table.push_back(line_entry(k));
    return table;
}

uint16_t find(const std::string& pattern) {
    return find_in_document(reinterpret_cast<const uint8_t*>(pattern.data()),
                            static_cast<uint16_t>(pattern.size()));
}

class HelpDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { help_test::set_up_arena(); }
};

}  // namespace

TEST_F(HelpDocumentTest, LinesStartAfterEachCrLfAndEndTwoPastTheText) {
    struct Case {
        std::string text;
        std::vector<uint16_t> entries;
    };
    const Case cases[] = {
        {"x\r\ny\r\nz", {3, 6, 9}},
        {"x\r\ny\r\n", {3, 6, 8}},       // the last line is empty
        {"\r\nab\r\ncd", {2, 6, 10}},    // line 0 is still the second physical line
        {"x\ry\nz\n\r", {}},             // a CR or an LF alone ends nothing
        {"no line ends here", {}},
        {"", {}},
        {"\r\n\r\n\r\n", {2, 4, 6, 8}},
        {"a\r\r\nb", {4, 7}},
    };
    for (const Case& c : cases) {
        place_document(c.text);
        EXPECT_EQ(help_document.size, c.text.size());
        EXPECT_EQ(entries(), c.entries) << testing::PrintToString(c.text);
        EXPECT_EQ(line_count(), c.entries.empty() ? 0 : c.entries.size() - 1);
    }
}

TEST_F(HelpDocumentTest, TextPatternAndTableLieInTheirParagraphs) {
    const uint16_t f = files::memory_arena.free_paragraph;
    const files::MemoryArena before = files::memory_arena;
    // 40 bytes: the text ends in paragraph f + 2, so the pattern lies in f + 3 and
    // the table from f + 4 on.
    const std::string text = "header line\r\n0123456789abcdefghijklmnopqrstuv\r\nz";
    ASSERT_EQ(text.size(), 48u);
    place_document(text);
    EXPECT_EQ(help_document.text, files::arena_address(f, 0));
    const uint16_t pattern_paragraph = static_cast<uint16_t>(f + 48 / 16 + 1);
    EXPECT_EQ(files::arena_address(pattern_paragraph, 0)[0], '\r');
    EXPECT_EQ(files::arena_address(pattern_paragraph, 0)[1], '\n');
    EXPECT_EQ(help_document.line_table, files::arena_address(pattern_paragraph + 1, 0));
    // Two bytes an entry, low byte first.
    const uint8_t* table = help_document.line_table;
    EXPECT_EQ(table[0], 13);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[2], 47);
    EXPECT_EQ(table[4], 50);
    // Placing the document hands nothing out.
    EXPECT_EQ(files::memory_arena.free_paragraph, before.free_paragraph);
    EXPECT_EQ(files::memory_arena.free_offset, before.free_offset);
    EXPECT_EQ(files::memory_arena.scratch_paragraph, before.scratch_paragraph);
}

TEST_F(HelpDocumentTest, FindGoesForwardWithoutOverlapAndNeverWraps) {
    place_document("xabab");
    help_document.search_position = 0;
    EXPECT_EQ(find("ab"), 1);
    EXPECT_EQ(help_document.search_position, 3);
    EXPECT_EQ(find("ab"), 3);
    EXPECT_EQ(help_document.search_position, 5);
    EXPECT_EQ(find("ab"), not_found);
    EXPECT_EQ(help_document.search_position, 5);

    place_document("aaaa");
    help_document.search_position = 0;
    EXPECT_EQ(find("aa"), 0);
    EXPECT_EQ(find("aa"), 2);
    EXPECT_EQ(find("aa"), not_found);
}

TEST_F(HelpDocumentTest, FindComparesBytesExactly) {
    place_document("Intro\r\nthe Copy command copies\r\n\tTAB\x01\xff end");
    struct Case {
        std::string pattern;
        uint16_t from;
        uint16_t found;
    };
    const Case cases[] = {
        {"copy", 0, 0xFFFF},       // capitals differ from small letters
        {"Copy", 0, 11},
        {"COPY", 0, 0xFFFF},
        {"copies", 0, 24},
        {"Copy", 12, 0xFFFF},      // never before the position, never from the start again
        {"\tTAB\x01\xff", 0, 32},  // no byte is special
        {"\r\n\t", 0, 30},
        {"end", 0, 39},
        {"end!", 0, 0xFFFF},       // would run past the text
        {"", 0, 0xFFFF},           // an empty pattern is never found
        {"I", 0, 0},
        {"d", 41, 41},             // the last byte
        {"d", 42, 0xFFFF},         // a position at the end
    };
    for (const Case& c : cases) {
        help_document.search_position = c.from;
        EXPECT_EQ(find(c.pattern), c.found) << testing::PrintToString(c.pattern);
        EXPECT_EQ(help_document.search_position,
                  c.found == not_found ? c.from : c.found + c.pattern.size())
            << testing::PrintToString(c.pattern);
    }
}

TEST_F(HelpDocumentTest, FindAgreesWithAPlainSearchEverywhere) {
    // Texts of a few letters, so that partial matches abound, and patterns up to
    // the longest keyword, from every kind of start position.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 400);
        for (int i = 0; i < size; ++i) text += static_cast<char>("ab\r\n\t"[random() % (round % 2 ? 2 : 5)]);
        place_document(text);
        for (int probe = 0; probe < 40; ++probe) {
            std::string pattern;
            const int length = 1 + static_cast<int>(random() % 19);
            if (size > length && probe % 2 == 0)
                pattern = text.substr(random() % (size - length), length);
            else
                for (int i = 0; i < length; ++i) pattern += static_cast<char>("ab\r\n"[random() % 2]);
            const auto from = static_cast<uint16_t>(size == 0 ? 0 : random() % (size + 1));
            help_document.search_position = from;
            const size_t expected = text.find(pattern, from);
            ASSERT_EQ(find(pattern), expected == std::string::npos ? not_found : expected)
                << "round " << round << " pattern " << testing::PrintToString(pattern) << " from " << from;
        }
    }
}

TEST_F(HelpDocumentTest, LineOfOffsetFindsTheLineThatHoldsIt) {
    // Lines "ab c" (its CR at 8, its LF at 9), "xy" (CR at 12, LF at 13) and the
    // empty last line.
    place_document("hd\r\nab c\r\nxy\r\n");
    ASSERT_EQ(entries(), (std::vector<uint16_t>{4, 10, 14, 16}));
    struct Case {
        uint16_t offset;
        uint16_t line;
    };
    const Case cases[] = {
        {0, 0}, {3, 0},              // within the first physical line
        {4, 0}, {7, 0}, {8, 0}, {9, 0},  // its text, its CR, its LF
        {10, 1}, {12, 1}, {13, 1},
        {14, 1}, {15, 1}, {0xFFFF, 1},   // at or past the end: the line of the last byte
    };
    for (const Case& c : cases) EXPECT_EQ(line_of_offset(c.offset), c.line) << c.offset;

    place_document("hd\r\nab\r\nlast");
    EXPECT_EQ(line_of_offset(100), 1);
    EXPECT_EQ(line_of_offset(11), 1);
}

TEST_F(HelpDocumentTest, LineOfOffsetAgreesWithAScanOfTheTable) {
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        std::string text;
        const int size = 1 + static_cast<int>(random() % 3000);
        for (int i = 0; i < size; ++i) {
            const unsigned pick = random() % 12;
            text += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>('a' + pick);
            if (pick == 2) text += "\r\n";
        }
        place_document(text);
        const std::vector<uint16_t> table = entries();
        if (table.size() < 2) continue;
        for (uint32_t x = 0; x <= help_document.size + 3u; ++x) {
            const uint32_t clamped = x >= help_document.size ? help_document.size - 1u : x;
            uint16_t expected = 0;
            for (size_t k = 0; k + 1 < table.size(); ++k)
                if (table[k] <= clamped && clamped < table[k + 1]) expected = static_cast<uint16_t>(k);
            ASSERT_EQ(line_of_offset(static_cast<uint16_t>(x)), expected) << "round " << round << " x " << x;
        }
    }
}

TEST_F(HelpDocumentTest, ATableTooLargeForTheArenaEndsWithTheLastWholeLineThatFits) {
    // Short lines: 65532 bytes of text would need 43,690 bytes of table, far more
    // than the arena has behind the text.
    std::string text = "F";
    while (text.size() + 3 <= 65532) text += "\r\na";
    place_document(text);
    const uint8_t* arena_end = files::memory_arena.block + files::arena_size;
    const uint16_t count = help_document.entry_count;
    ASSERT_GE(count, 2);
    EXPECT_LE(help_document.line_table + 2u * count, arena_end);
    // The document now ends just before a CR LF, after a whole line...
    EXPECT_LT(help_document.size, text.size());
    EXPECT_EQ(help_document.text[help_document.size], '\r');
    EXPECT_EQ(line_entry(static_cast<uint16_t>(count - 1)), help_document.size + 2);
    for (uint16_t k = 0; k + 1 < count; ++k) {
        ASSERT_EQ(line_entry(k), 3u * k + 3) << k;
        ASSERT_EQ(line_entry(static_cast<uint16_t>(k + 1)) - line_entry(k) - 2, 1) << k;
    }
    EXPECT_EQ(line_of_offset(0xFFFF), count - 2);
    // ...and one line more would not have fitted behind it.
    const uint16_t longer = static_cast<uint16_t>(help_document.size + 3);
    const auto table_paragraph =
        static_cast<uint16_t>(files::memory_arena.free_paragraph + longer / 16 + 2);
    EXPECT_LT(files::arena_room(table_paragraph, 0), 2u * (count + 1));
}

TEST_F(HelpDocumentTest, NothingButLineEndsStillGivesAWholeTable) {
    std::string text;
    for (int i = 0; i < 32766; ++i) text += "\r\n";
    place_document(text);
    const uint16_t count = help_document.entry_count;
    ASSERT_GE(count, 2);
    EXPECT_LE(help_document.line_table + 2u * count, files::memory_arena.block + files::arena_size);
    EXPECT_EQ(line_entry(static_cast<uint16_t>(count - 1)), help_document.size + 2);
    EXPECT_EQ(help_document.text[help_document.size], '\r');
}

TEST_F(HelpDocumentTest, CloseWithoutALoadedDocumentDoesNothing) {
    EXPECT_EQ(help_document.handle, -1);
    close_help_document();
    EXPECT_EQ(help_document.handle, -1);
}
