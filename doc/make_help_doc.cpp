// Builds the help document QNT50.DOC from its UTF-8 sources, and the viewer's
// topic table from the same layout.
//
//   make_help_doc LAYOUT OUTPUT [--report]
//   make_help_doc --topic-table LAYOUT OUTPUT.cpp
//
// The layout file names the document's hidden first line and its parts, each
// with the byte offset at which it must begin. The menu opens each topic at its
// offset: the second form writes the source of the menu's TopicTable from the
// layout, so that the two cannot differ.
//
//   header QUENTARA 5.0 help document
//   0      intro.txt
//   9306   main_features.txt   Main features
//
// Source paths are relative to the layout file. The part at offset 0 follows
// the header line; every other part is a topic whose first line must hold its
// heading. A part longer than its slot fails the build with the number of
// bytes it is over. A shorter one gets its spare bytes as blanks at the end of
// its last lines, where nobody sees them: padding made of blank lines would
// show as empty pages in the viewer, so no source may hold more than two blank
// lines in a row either.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doc/cp437.h"
#include "help/help_document.h"
#include "help/pager.h"

namespace {

namespace fs = std::filesystem;

// The most text the viewer reads and can index.
constexpr size_t kDocumentLimit = help::max_document_size;
// A topic shorter than the viewer's page would open on a page that runs into
// the next topic.
constexpr size_t kPageLines = help::page_lines;
// One column short of the screen, so no line ever touches the edge.
constexpr int kWidestLine = 79;
// Two blank lines set sections apart; three or more in a row are a gap that
// looks like the end of the text.
constexpr size_t kMostBlankLinesInARow = 2;

struct Part {
    size_t offset = 0;
    std::string file;       // as written in the layout
    std::string heading;    // UTF-8; empty for the introduction
    std::vector<std::string> lines;  // the converted part, CP437, without line ends
    size_t padding = 0;     // blanks added at the ends of its last lines
    size_t padded_lines = 0;
};

struct Layout {
    std::string header;     // CP437, without its line end
    std::vector<Part> parts;
};

bool failed = false;

void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "make_help_doc: %s: %s\n", where.c_str(), what.c_str());
    failed = true;
}

std::string part_name(const Part& part) {
    return part.heading.empty() ? "introduction (" + part.file + ")"
                                : "topic '" + part.heading + "' (" + part.file + ")";
}

bool read_file(const fs::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return true;
}

// Splits text into lines at LF, dropping a CR right before the LF so that
// sources saved with either line end give the same document. A final line
// without LF still counts.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> split_words(const std::string& line, size_t max_words) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size() && words.size() + 1 < max_words) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size()) {
        size_t end = line.find_last_not_of(" \t");
        words.push_back(line.substr(i, end + 1 - i));
    }
    return words;
}

bool read_layout(const fs::path& path, Layout& layout) {
    std::string contents;
    if (!read_file(path, contents)) {
        fail(path.string(), "cannot read the layout");
        return false;
    }
    const std::vector<std::string> lines = split_lines(contents);
    bool have_header = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string where = path.string() + ":" + std::to_string(n + 1);
        const std::vector<std::string> words = split_words(lines[n], 3);
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] == "header") {
            const size_t text_start = lines[n].find_first_not_of(" \t", lines[n].find("header") + 6);
            const doc::LineConversion header =
                doc::line_to_cp437(text_start == std::string::npos ? "" : lines[n].substr(text_start));
            if (header.error_column != 0) fail(where, header.error);
            layout.header = header.bytes;
            have_header = true;
            continue;
        }
        char* end = nullptr;
        const unsigned long offset = std::strtoul(words[0].c_str(), &end, 10);
        if (*end != '\0' || words.size() < 2) {
            fail(where, "expected 'header TEXT' or 'OFFSET FILE [HEADING]'");
            continue;
        }
        if (offset > kDocumentLimit) {
            fail(where, "offset past the most the viewer reads, " + std::to_string(kDocumentLimit));
            continue;
        }
        Part part;
        part.offset = offset;
        part.file = words[1];
        if (words.size() > 2) part.heading = words[2];
        if (layout.parts.empty() && (offset != 0 || !part.heading.empty()))
            fail(where, "the first part is the introduction at offset 0, without a heading");
        if (!layout.parts.empty() && (offset <= layout.parts.back().offset || part.heading.empty()))
            fail(where, "a topic needs a heading and an offset above the one before");
        layout.parts.push_back(part);
    }
    if (!have_header) fail(path.string(), "no header line");
    if (layout.parts.size() < 2) fail(path.string(), "no topics");
    return !failed;
}

// A line that shows nothing on the screen.
bool is_blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Converts one source file into CR LF lines of code page 437, checking what
// the viewer needs of every line.
void convert_part(const fs::path& directory, Part& part) {
    const fs::path path = directory / part.file;
    std::string contents;
    if (!read_file(path, contents)) {
        fail(path.string(), "cannot read the source");
        return;
    }
    if (contents.rfind("\xEF\xBB\xBF", 0) == 0) contents.erase(0, 3);
    const std::vector<std::string> lines = split_lines(contents);
    size_t blank_run = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string where = path.string() + ":" + std::to_string(n + 1);
        const doc::LineConversion line = doc::line_to_cp437(lines[n]);
        if (line.error_column != 0) {
            fail(where + ":" + std::to_string(line.error_column), line.error);
            continue;
        }
        if (const int width = doc::viewer_width(line.bytes); width > kWidestLine)
            fail(where, "line is " + std::to_string(width) + " columns wide in the viewer, over " +
                            std::to_string(kWidestLine));
        // The viewer sends a tab at column 8, 16, ... a whole stop further
        // than editors do; such a line would look right here and wrong there.
        if (const int column = doc::misleading_tab_column(line.bytes); column != 0)
            fail(where, "tab at column " + std::to_string(column) +
                            " jumps a whole stop further in the viewer than in an editor");
        blank_run = is_blank(line.bytes) ? blank_run + 1 : 0;
        if (blank_run == kMostBlankLinesInARow + 1)
            fail(where, "more than " + std::to_string(kMostBlankLinesInARow) +
                            " blank lines in a row; the viewer would show them as an empty gap");
        part.lines.push_back(line.bytes);
    }
    if (!part.heading.empty()) {
        const doc::LineConversion heading = doc::line_to_cp437(part.heading);
        if (heading.error_column != 0)
            fail(part_name(part), "heading: " + heading.error);
        else if (lines.empty() || doc::line_to_cp437(lines[0]).bytes.find(heading.bytes) == std::string::npos)
            fail(path.string() + ":1", "first line does not hold the heading '" + part.heading + "'");
    }
    if (part.lines.size() < kPageLines)
        fail(part_name(part), "has " + std::to_string(part.lines.size()) + " lines, fewer than a page of " +
                                  std::to_string(kPageLines));
}

size_t text_size(const Part& part) {
    size_t size = 0;
    for (const std::string& line : part.lines) size += line.size() + 2;
    return size;
}

// Spends `gap` bytes as blanks at the ends of the part's lines, the last line
// first, each line filled up to the widest line allowed. The blanks show as
// nothing on the screen and move nothing, so the text reads as written and
// the next topic still begins at its offset. Returns false when the lines
// cannot take that many.
bool pad_line_ends(Part& part, size_t gap) {
    part.padding = gap;
    part.padded_lines = 0;
    for (size_t n = part.lines.size(); n > 0 && gap > 0; --n) {
        std::string& line = part.lines[n - 1];
        const int room = kWidestLine - doc::viewer_width(line);
        if (room <= 0) continue;
        const size_t blanks = std::min(gap, static_cast<size_t>(room));
        line.append(blanks, ' ');
        gap -= blanks;
        ++part.padded_lines;
    }
    part.padding -= gap;
    return gap == 0;
}

bool assemble(Layout& layout, std::string& document) {
    document = layout.header + "\r\n";
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        Part& part = layout.parts[i];
        const size_t text_end = document.size() + text_size(part);
        const size_t end = i + 1 < layout.parts.size() ? layout.parts[i + 1].offset : text_end;
        const size_t slot = end - part.offset;
        if (text_end > end) {
            fail(part_name(part), std::to_string(text_end - end) + " bytes over its slot of " +
                                      std::to_string(slot) + " bytes");
            return false;
        }
        if (!pad_line_ends(part, end - text_end)) {
            fail(part_name(part), std::to_string(end - text_end) + " bytes short of its slot of " +
                                      std::to_string(slot) + " bytes, and its lines take only " +
                                      std::to_string(part.padding) + " of them as blanks within " +
                                      std::to_string(kWidestLine) +
                                      " columns; give the topic more text or a smaller slot");
            return false;
        }
        for (const std::string& line : part.lines) document += line + "\r\n";
    }
    if (document.size() > kDocumentLimit) {
        fail(part_name(layout.parts.back()), "the document is " + std::to_string(document.size() - kDocumentLimit) +
                                                 " bytes over " + std::to_string(kDocumentLimit));
        return false;
    }
    return true;
}

void report(const Layout& layout, size_t total) {
    std::printf("%-34s %6s %6s %6s %7s %6s\n", "part", "offset", "slot", "lines", "padding", "padded");
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        const Part& part = layout.parts[i];
        const size_t end = i + 1 < layout.parts.size() ? layout.parts[i + 1].offset : total;
        std::printf("%-34s %6zu %6zu %6zu %7zu %6zu\n", part.heading.empty() ? "(introduction)" : part.heading.c_str(),
                    part.offset, end - part.offset, part.lines.size(), part.padding, part.padded_lines);
    }
    std::printf("total %zu bytes, %zu to spare\n", total, kDocumentLimit - total);
}

// The source of the menu's TopicTable: the offsets of the topics, the parts
// after the introduction, in the layout's order.
std::string topic_table_source(const Layout& layout) {
    const size_t topics = layout.parts.size() - 1;
    std::string offsets;
    for (size_t i = 1; i < layout.parts.size(); ++i)
        offsets += (i > 1 ? ", " : "") + std::to_string(layout.parts[i].offset);
    return "// Made by make_help_doc from doc/layout.txt as the program is built, so that\n"
           "// the menu opens each topic where the help document's build put it. Edit the\n"
           "// layout, not this file.\n"
           "#include \"app/menu_texts.h\"\n"
           "\n"
           "namespace app {\n"
           "\n"
           "static_assert(topic_count == " + std::to_string(topics) + ", \"doc/layout.txt places " +
           std::to_string(topics) + " topics, the menu has topic_count entries for them\");\n"
           "const uint16_t TopicTable[topic_count] = {" + offsets + "};\n"
           "\n"
           "}  // namespace app\n";
}

// Writes the output whole, or fails and leaves none.
bool write_output(const fs::path& output_path, const std::string& bytes, const std::string& what) {
    std::ofstream out(output_path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    fail(output_path.string(), "cannot write the " + what);
    std::error_code ignored;
    fs::remove(output_path, ignored);
    return false;
}

int write_topic_table(const fs::path& layout_path, const fs::path& output_path) {
    // A failed build must not leave an older table looking current.
    std::error_code ignored;
    fs::remove(output_path, ignored);
    Layout layout;
    if (!read_layout(layout_path, layout)) return 1;
    return write_output(output_path, topic_table_source(layout), "topic table") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--topic-table") return write_topic_table(argv[2], argv[3]);
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--report")) {
        std::fprintf(stderr,
                     "usage: make_help_doc LAYOUT OUTPUT [--report]\n"
                     "       make_help_doc --topic-table LAYOUT OUTPUT.cpp\n");
        return 2;
    }
    const fs::path layout_path = argv[1];
    const fs::path output_path = argv[2];
    // A failed build must not leave an older document looking current.
    std::error_code ignored;
    fs::remove(output_path, ignored);

    Layout layout;
    if (!read_layout(layout_path, layout)) return 1;
    for (Part& part : layout.parts) convert_part(layout_path.parent_path(), part);
    if (failed) return 1;
    std::string document;
    if (!assemble(layout, document)) return 1;

    if (!write_output(output_path, document, "document")) return 1;
    if (argc == 4) report(layout, document.size());
    return 0;
}
