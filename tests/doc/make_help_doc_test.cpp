// The document builder run as the build runs it, on small documents: it must
// lay topics out at their offsets, hide a short part's spare bytes where they
// do not show, convert to code page 437 with CR LF, and refuse what the viewer
// could not show.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "help/help_document.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = fs::temp_directory_path() / ("qnt_doc_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void write_file(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A topic source of `lines` LF-ended lines, the first holding the heading.
std::string page_of(const std::string& heading, size_t lines = 23) {
    std::string text = heading + "\n";
    for (size_t i = 1; i < lines; ++i) text += "line " + std::to_string(i) + " of " + heading + "\n";
    return text;
}

// What an ASCII source with LF line ends becomes in the document.
std::string with_crlf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

struct ToolRun {
    int exit_code = -1;
    std::string errors;
};

// mode: "" to build the document, "--topic-table" for the menu's topic table.
ToolRun run_tool(const fs::path& layout, const fs::path& output, const fs::path& scratch,
                 const std::string& mode = "") {
    const fs::path errors = scratch / "errors.txt";
    const std::string command = "'" QNT_MAKE_HELP_DOC "' " + mode + " '" + layout.string() + "' '" +
                                output.string() + "' 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.errors = read_file(errors);
    return run;
}

// The layout of a document with one introduction and one topic.
std::string two_part_layout(size_t topic_offset, const std::string& heading) {
    return "header H\n0 intro.txt\n" + std::to_string(topic_offset) + " topic.txt " + heading + "\n";
}

TEST(MakeHelpDoc, OversizedTopicFailsNamingItAndTheBytesOver) {
    ScratchDir scratch;
    const fs::path fixture = fs::path(QNT_DOC_FIXTURES) / "oversize";
    // Alpha's slot runs from 1200 to Beta at 2000.
    const size_t alpha_size = with_crlf(read_file(fixture / "alpha.txt")).size();
    ASSERT_GT(alpha_size, 800u);
    const fs::path output = scratch.path / "OUT.DOC";

    const ToolRun run = run_tool(fixture / "layout.txt", output, scratch.path);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("'Alpha'"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(std::to_string(alpha_size - 800) + " bytes over"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output));
}

// The menu's topic table comes from the same layout as the document, whatever
// the topics' texts: offsets in the layout's order, the introduction left out.
TEST(MakeHelpDoc, TopicTableHoldsTheLayoutsTopicOffsets) {
    ScratchDir scratch;
    const fs::path output = scratch.path / "topic_table.cpp";

    const ToolRun run = run_tool(fs::path(QNT_DOC_FIXTURES) / "oversize" / "layout.txt", output, scratch.path,
                                 "--topic-table");

    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::string source = read_file(output);
    EXPECT_NE(source.find("const uint16_t TopicTable[topic_count] = {1200, 2000};"), std::string::npos) << source;
    EXPECT_NE(source.find("static_assert(topic_count == 2,"), std::string::npos) << source;
}

// An offset no 16-bit table entry can hold, or past what the viewer reads,
// fails instead of being cut short in the table.
TEST(MakeHelpDoc, TopicOffsetPastTheReadLimitFailsAndWritesNoTable) {
    ScratchDir scratch;
    const fs::path output = scratch.path / "topic_table.cpp";
    write_file(output, "left from an earlier build");
    write_file(scratch.path / "layout.txt", two_part_layout(70000, "Far"));

    const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path, "--topic-table");

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("offset past"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output));
}

// The lines of a document, without their CR LF.
std::vector<std::string> lines_of(const std::string& document) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = document.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(document.substr(start, end - start));
    return lines;
}

std::string without_trailing_blanks(const std::string& line) {
    const size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

class PaddedTopic : public ::testing::TestWithParam<size_t> {};

TEST_P(PaddedTopic, StartsExactlyAtItsOffsetWithTheGapHiddenAtLineEnds) {
    const size_t gap = GetParam();
    ScratchDir scratch;
    // The introduction ends in a blank line, as parts usually do.
    const std::string intro = page_of("Introduction") + "\n";
    const std::string topic = page_of("Gamma");
    const size_t intro_end = 3 + with_crlf(intro).size();  // "H" CR LF, then the introduction
    const size_t offset = intro_end + gap;
    write_file(scratch.path / "intro.txt", intro);
    write_file(scratch.path / "topic.txt", topic);
    write_file(scratch.path / "layout.txt", two_part_layout(offset, "Gamma"));
    const fs::path output = scratch.path / "OUT.DOC";

    const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::string document = read_file(output);

    ASSERT_EQ(document.size(), offset + with_crlf(topic).size());
    EXPECT_EQ(document.substr(offset), with_crlf(topic));
    // The padding adds no line and nothing visible: the introduction's lines
    // are as written but for blanks at their ends, and none grows past the
    // widest line the viewer is given.
    const std::vector<std::string> expected = lines_of("H\r\n" + with_crlf(intro));
    const std::vector<std::string> built = lines_of(document.substr(0, offset));
    ASSERT_EQ(built.size(), expected.size());
    for (size_t n = 0; n < built.size(); ++n) {
        EXPECT_EQ(without_trailing_blanks(built[n]), expected[n]) << "line " << n + 1;
        EXPECT_LE(built[n].size(), 79u) << "line " << n + 1;
    }
}

// 0 to 3 fit on the last line; 200 needs several.
INSTANTIATE_TEST_SUITE_P(Gaps, PaddedTopic, ::testing::Values(0, 1, 2, 3, 40, 79, 80, 200));

TEST(MakeHelpDoc, GapLargerThanTheLineEndsCanHideFails) {
    ScratchDir scratch;
    const std::string intro = page_of("Introduction");
    // 23 lines of at most 23 columns leave fewer than 23 x 79 blanks to spend.
    const size_t offset = 3 + with_crlf(intro).size() + 23 * 79;
    write_file(scratch.path / "intro.txt", intro);
    write_file(scratch.path / "topic.txt", page_of("Zeta"));
    write_file(scratch.path / "layout.txt", two_part_layout(offset, "Zeta"));
    const fs::path output = scratch.path / "OUT.DOC";

    const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("introduction (intro.txt): " + std::to_string(23 * 79) + " bytes short of its slot"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(output));
}

struct RejectedSource {
    const char* name;
    std::string topic;
    const char* message;
};

void PrintTo(const RejectedSource& source, std::ostream* out) { *out << source.name; }

class RejectedTopic : public ::testing::TestWithParam<RejectedSource> {};

TEST_P(RejectedTopic, FailsTheBuildWithoutOutput) {
    ScratchDir scratch;
    const std::string intro = page_of("Introduction");
    write_file(scratch.path / "intro.txt", intro);
    write_file(scratch.path / "topic.txt", GetParam().topic);
    write_file(scratch.path / "layout.txt", two_part_layout(3 + with_crlf(intro).size(), "Delta"));
    const fs::path output = scratch.path / "OUT.DOC";

    const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RejectedTopic,
    ::testing::Values(
        RejectedSource{"OutsideCodePage437", page_of("Delta") + "\xE4\xB8\xAD\n",
                       "U+4E2D has no code page 437 byte"},
        RejectedSource{"GlyphOfALineEnd", page_of("Delta") + "\xE2\x97\x99\n", "has no code page 437 byte"},
        RejectedSource{"MalformedUtf8", page_of("Delta") + "caf\xC3(\n", "malformed UTF-8"},
        RejectedSource{"LineOf80Columns", page_of("Delta") + std::string(80, 'x') + "\n",
                       "80 columns wide"},
        RejectedSource{"TabsReachColumn80", page_of("Delta") + std::string(9, '\t') + "12345678\n",
                       "80 columns wide"},
        RejectedSource{"TabAtColumn8", page_of("Delta") + "1234567\tx\n", "tab at column 8"},
        RejectedSource{"ShorterThanAPage", page_of("Delta", 22), "fewer than a page"},
        RejectedSource{"ThreeBlankLinesInARow", page_of("Delta") + "\n \n\t\nlast\n",
                       "topic.txt:26: more than 2 blank lines in a row"},
        RejectedSource{"NoHeadingOnFirstLine", "Epsilon\n" + page_of("Delta"), "does not hold the heading"}),
    [](const ::testing::TestParamInfo<RejectedSource>& info) { return std::string(info.param.name); });

TEST(MakeHelpDoc, DocumentOverTheViewersLimitFails) {
    ScratchDir scratch;
    const std::string intro = page_of("Introduction");
    std::string topic = "Omega\n";
    while (topic.size() < help::max_document_size + 5000u) topic += std::string(70, 'o') + "\n";
    write_file(scratch.path / "intro.txt", intro);
    write_file(scratch.path / "topic.txt", topic);
    const size_t offset = 3 + with_crlf(intro).size();
    write_file(scratch.path / "layout.txt", two_part_layout(offset, "Omega"));
    const fs::path output = scratch.path / "OUT.DOC";

    const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path);

    const size_t total = offset + with_crlf(topic).size();
    EXPECT_EQ(run.exit_code, 1);
    const size_t limit = help::max_document_size;
    EXPECT_NE(run.errors.find(std::to_string(total - limit) + " bytes over " + std::to_string(limit)),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(output));
}

TEST(MakeHelpDoc, ConvertsUtf8ToCodePage437WithCrLf) {
    ScratchDir scratch;
    const std::string intro = page_of("Introduction");
    // Box drawing, an accented letter, a shade, an arrow, and a tab.
    const std::string special = "\xE2\x95\x90 caf\xC3\xA9 \xE2\x96\x91 \xE2\x86\x91\tend";
    const std::string topic = page_of("Kappa") + special + "\n";
    write_file(scratch.path / "intro.txt", intro);
    const size_t offset = 3 + with_crlf(intro).size();
    write_file(scratch.path / "layout.txt", two_part_layout(offset, "Kappa"));
    const std::string expected_tail = "\xCD caf\x82 \xB0 \x18\tend\r\n";

    // The same text saved with LF ends, and with CR LF ends and a byte order
    // mark, as editors on either system would save it.
    std::string crlf_topic = "\xEF\xBB\xBF";
    for (const char c : topic) crlf_topic += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& source : {topic, crlf_topic}) {
        write_file(scratch.path / "topic.txt", source);
        const fs::path output = scratch.path / "OUT.DOC";
        const ToolRun run = run_tool(scratch.path / "layout.txt", output, scratch.path);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        const std::string document = read_file(output);
        ASSERT_GE(document.size(), expected_tail.size());
        EXPECT_EQ(document.substr(document.size() - expected_tail.size()), expected_tail);
        EXPECT_EQ(document.substr(offset, 7), "Kappa\r\n");
    }
}

}  // namespace
