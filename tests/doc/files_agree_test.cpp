// Where two of our files state the same fact (the manual's texts, the README,
// the manual page, the sample configuration), they must state it alike.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// Reads a file of the source tree whole, as bytes. A file that cannot be opened fails the test but
// still yields an empty string, so callers go on and fail their own checks.
std::string source_file(const std::string& relative) {
    const std::string path = std::string(QNT_SOURCE_DIR) + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines without their ends (LF or CR LF).
std::vector<std::string> lines_of(const std::string& text) {
    // Splits at LF and drops one CR before it. A final LF adds no empty line, because the loop
    // stops once start reaches the end. Example: "a\r\n\nb\n" gives "a", "" and "b"; empty text
    // gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines after the first line that holds marker, from the first that begins
// with indent up to the first that does not, without the indent.
std::vector<std::string> indented_block_after(const std::vector<std::string>& lines, const std::string& marker,
                                              const std::string& indent) {
    // The marker line itself counts if it begins with indent. The block stops at the first line
    // without the indent, such as an empty line, and is empty if no line holds the marker.
    // rfind(indent, 0) == 0 tests for a prefix.
    std::vector<std::string> block;
    size_t k = 0;
    while (k < lines.size() && lines[k].find(marker) == std::string::npos) ++k;
    EXPECT_LT(k, lines.size()) << "no line holds " << marker;
    while (k < lines.size() && lines[k].rfind(indent, 0) != 0) ++k;
    for (; k < lines.size() && lines[k].rfind(indent, 0) == 0; ++k) block.push_back(lines[k].substr(indent.size()));
    return block;
}

// The lines of a configuration's $DRIVE section.
std::vector<std::string> drive_section(const std::vector<std::string>& configuration) {
    // Every line starting with '$' opens a section and is itself left out. Only a line spelled
    // exactly "$DRIVE" turns collecting on, and the next '$' line turns it off, so several $DRIVE
    // sections are joined.
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : configuration) {
        if (!line.empty() && line[0] == '$') {
            inside = line == "$DRIVE";
            continue;
        }
        if (inside) section.push_back(line);
    }
    return section;
}

// m:ss in seconds.
int seconds_of(const std::string& time) {
    const size_t colon = time.find(':');
    EXPECT_NE(colon, std::string::npos) << time;
    // Example: "2:05" gives 2 × 60 + 5 = 125.
    return std::stoi(time.substr(0, colon)) * 60 + std::stoi(time.substr(colon + 1));
}

// The cells of a table row drawn with │, trimmed.
std::vector<std::string> cells_of(const std::string& row) {
    // The bar is a multibyte UTF-8 character, so each step uses bar.size() and not 1. Text before
    // the first bar and after the last is dropped, and a cell of only spaces trims to empty.
    // Example: "│ 3 │ 1:30 │" gives "3" and "1:30".
    const std::string bar = "│";
    std::vector<std::string> cells;
    size_t start = row.find(bar);
    while (start != std::string::npos) {
        const size_t next = row.find(bar, start + bar.size());
        if (next == std::string::npos) break;
        std::string cell = row.substr(start + bar.size(), next - start - bar.size());
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
        start = next;
    }
    return cells;
}

}  // namespace

TEST(FilesAgree, SeparateRunsOfTable4TakeOneRunsTimeForEachCopy) {
    const std::vector<std::string> lines = lines_of(source_file("doc/text/benchmark.txt"));
    size_t k = 0;
    while (k < lines.size() && lines[k].find("Table 4:") == std::string::npos) ++k;
    ASSERT_LT(k, lines.size());
    // Copies, /M:n, /M:n /V, separate runs, separate runs with /V.
    std::vector<std::vector<std::string>> rows;
    // Rows end at the line holding the table's bottom corner. Only rows of five cells whose first
    // cell starts with a digit are kept, which leaves out rows that are not data.
    for (++k; k < lines.size() && lines[k].find("└") == std::string::npos; ++k) {
        std::vector<std::string> cells = cells_of(lines[k]);
        if (cells.size() == 5 && !cells[0].empty() && std::isdigit(static_cast<unsigned char>(cells[0][0])))
            rows.push_back(cells);
    }
    // The first row must be for one copy, since every other row is checked against it. Example: if
    // one copy takes 0:40, three copies must read 2:00 in both separate-run columns.
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(rows[0][0], "1");
    for (const auto& row : rows) {
        const int copies = std::stoi(row[0]);
        // Columns 3 and 4 are the two separate-run columns; the message numbers them from 1.
        for (size_t column : {3u, 4u})
            EXPECT_EQ(seconds_of(row[column]), copies * seconds_of(rows[0][column]))
                << copies << " copies, column " << column + 1 << ": " << row[column];
    }
}

TEST(FilesAgree, TheSampleConfigurationIsTheOneTheManualSaysInstallWrites) {
    // The tab-indented lines after the manual's sentence, with the tabs stripped. CONFIG.QNT must
    // match them line for line, order included.
    const std::vector<std::string> manual =
        indented_block_after(lines_of(source_file("doc/text/cmdline.txt")), "INSTALL writes looks like this", "\t");
    ASSERT_FALSE(manual.empty());
    EXPECT_EQ(lines_of(source_file("doc/CONFIG.QNT")), manual);
}

TEST(FilesAgree, EveryExampleDriveLineGivesALetterAndATypeAsTheManualSays) {
    struct Example {
        const char* where;
        std::vector<std::string> configuration;
    };
    const std::vector<std::string> man_page = lines_of(source_file("doc/qnthelp.1"));
    std::vector<std::string> man_example;
    // In the man page the example runs from each "$DRIVE" line up to the .fi after it. The $DRIVE
    // line itself is kept, so drive_section finds the section.
    for (size_t k = 0; k < man_page.size(); ++k)
        if (man_page[k] == "$DRIVE")
            for (; k < man_page.size() && man_page[k] != ".fi"; ++k) man_example.push_back(man_page[k]);
    const Example examples[] = {
        {"the manual", indented_block_after(lines_of(source_file("doc/text/cmdline.txt")),
                                            "INSTALL writes looks like this", "\t")},
        {"the sample CONFIG.QNT", lines_of(source_file("doc/CONFIG.QNT"))},
        {"the README", indented_block_after(lines_of(source_file("README.md")), "## CONFIG.QNT", "    ")},
        {"the manual page", man_example},
    };
    // regex_match must cover the whole line: one capital letter, a colon, one space and one listed
    // size. So "A: 1440" passes, while "a: 1440", "A:1440" and "A: 1440 " fail.
    const std::regex drive_line("[A-Z]: (360|720|1200|1440|2880)");
    for (const Example& e : examples) {
        const std::vector<std::string> drives = drive_section(e.configuration);
        // An example without drive lines would pass the format check on nothing, so each one must
        // have some.
        EXPECT_FALSE(drives.empty()) << e.where << " has no $DRIVE line";
        for (const std::string& line : drives)
            EXPECT_TRUE(std::regex_match(line, drive_line)) << e.where << ": \"" << line << "\"";
    }
}
