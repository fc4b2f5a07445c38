// The help document as the build made it, checked against what the viewer
// needs of it: topics at the program's own offsets, CR LF lines that fit the
// screen, a page or more per topic, no page without text, and a size the
// viewer can index.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/menu_texts.h"
#include "help/help_document.h"
#include "help/pager.h"

namespace {

constexpr size_t kDocumentLimit = help::max_document_size;
constexpr size_t kPageLines = help::page_lines;

std::string read_document() {
    std::ifstream in(QNT_HELP_DOC_PATH, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << QNT_HELP_DOC_PATH;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The menu label of topic t (0 for entry B).
std::string topic_name(int t) { return app::menu_text(t + 1); }

size_t topic_end(const std::string& document, int t) {
    return t + 1 < app::topic_count ? app::TopicTable[t + 1] : document.size();
}

// The text of the line that starts at offset, without its line end.
std::string line_at(const std::string& document, size_t offset) {
    const size_t end = document.find("\r\n", offset);
    return document.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

// Width on the viewer's screen: a tab at column c moves the next character
// to column c + 9 - (c mod 8); every other byte takes one cell.
int screen_width(const std::string& line) {
    int next_column = 1;
    for (const char c : line) next_column += c == '\t' ? 9 - next_column % 8 : 1;
    return next_column - 1;
}

TEST(HelpDocument, SizeLeavesRoomForTheLineTablesEndEntry) {
    const std::string document = read_document();
    EXPECT_LE(document.size(), kDocumentLimit);
    EXPECT_GT(document.size(), app::TopicTable[app::topic_count - 1]);
}

TEST(HelpDocument, EveryLineEndsInCrLf) {
    const std::string document = read_document();
    ASSERT_GE(document.size(), 2u);
    for (size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\r') {
            ASSERT_TRUE(i + 1 < document.size() && document[i + 1] == '\n') << "lone CR at byte " << i;
        }
        if (document[i] == '\n') {
            ASSERT_TRUE(i > 0 && document[i - 1] == '\r') << "lone LF at byte " << i;
        }
    }
    EXPECT_EQ(document.substr(document.size() - 2), "\r\n");
}

TEST(HelpDocument, FirstLineIsAHeaderAndNoTopic) {
    const std::string document = read_document();
    const std::string first = line_at(document, 0);
    EXPECT_FALSE(first.empty());
    EXPECT_LT(first.size() + 2, size_t{app::TopicTable[0]});
    for (int t = 0; t < app::topic_count; ++t)
        EXPECT_EQ(first.find(topic_name(t)), std::string::npos) << "first line names " << topic_name(t);
}

TEST(HelpDocument, EachTopicStartsAtItsHeadingLine) {
    const std::string document = read_document();
    for (int t = 0; t < app::topic_count; ++t) {
        const size_t offset = app::TopicTable[t];
        SCOPED_TRACE(topic_name(t) + " at " + std::to_string(offset));
        ASSERT_LT(offset, document.size());
        EXPECT_EQ(document.substr(offset - 2, 2), "\r\n") << "the offset is not the start of a line";
        EXPECT_NE(line_at(document, offset).find(topic_name(t)), std::string::npos)
            << "line there: " << line_at(document, offset);
    }
}

TEST(HelpDocument, EveryTopicFillsAtLeastOnePage) {
    const std::string document = read_document();
    for (int t = 0; t < app::topic_count; ++t) {
        size_t lines = 0;
        for (size_t i = app::TopicTable[t]; i + 1 < topic_end(document, t); ++i)
            if (document[i] == '\r' && document[i + 1] == '\n') ++lines;
        EXPECT_GE(lines, kPageLines) << topic_name(t);
    }
}

// The lines the pager shows, line 0 first: everything after the first line
// end, split at CR LF, with the empty line after the last CR LF.
std::vector<std::string> shown_lines(const std::string& document) {
    std::vector<std::string> lines;
    size_t start = document.find("\r\n");
    if (start == std::string::npos) return lines;
    for (start += 2;; start += lines.back().size() + 2) {
        lines.push_back(line_at(document, start));
        if (start + lines.back().size() >= document.size()) break;
    }
    return lines;
}

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

TEST(HelpDocument, NoLineIsWiderThanTheScreenAllows) {
    const std::string document = read_document();
    size_t number = 0;
    for (size_t start = 0; start < document.size(); ++number) {
        const std::string line = line_at(document, start);
        EXPECT_LE(screen_width(line), 79) << "physical line " << number + 1 << ": " << line;
        start += line.size() + 2;
    }
}

// Padding that puts topics at their offsets must not show as gaps: at most
// two blank lines in a row, and so no page of the pager without text, from
// whatever line the page starts.
TEST(HelpDocument, NoGapOfBlankLinesAndNoEmptyPage) {
    const std::vector<std::string> lines = shown_lines(read_document());
    ASSERT_GE(lines.size(), kPageLines);
    size_t run = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        run = is_blank(lines[k]) ? run + 1 : 0;
        EXPECT_NE(run, 3u) << "more than two blank lines in a row from line " << k - 2;
    }
    for (size_t top = 0; top + kPageLines <= lines.size(); ++top) {
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(top);
        EXPECT_FALSE(std::all_of(first, first + kPageLines, is_blank)) << "the page from line " << top << " is empty";
    }
}

}  // namespace
