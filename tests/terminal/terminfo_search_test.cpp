// Where descriptions are found: the order of the places searched, the names
// refused, and files that hold no description. Descriptions of the tests' own
// are compiled with tic into temporary directories, each saying where it lies
// in its number of columns.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_search.h"
#include "tests/terminal/environment_for_test.h"
#include "tests/terminal/terminfo_library.h"

namespace fs = std::filesystem;

namespace {

using namespace terminal;

// The environment variables the search reads, unset for one test (each set
// again as the test needs) and put back.
struct SearchEnvironment : EnvironmentForTest {
    SearchEnvironment() {
        for (const char* name : {"TERMINFO", "TERMINFO_DIRS", "HOME"}) set(name, nullptr);
    }
};

struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        std::string pattern = testing::TempDir() + "qnt-terminfo-search-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Compiles a description named `name` with cols#`columns` into `directory`.
bool compile(const fs::path& directory, const std::string& name, int columns) {
    fs::create_directories(directory);
    const fs::path source = directory / "source.src";
    std::ofstream(source) << name << "|made for the search tests,\n\tcols#" << columns << ",\n";
    const std::string command = "tic -o '" + directory.string() + "' '" + source.string() + "' 2>/dev/null";
    const bool compiled = std::system(command.c_str()) == 0;
    fs::remove(source);
    return compiled;
}

// The columns of the description found for the name, 0 for none.
int found_columns(const std::string& name) {
    const std::optional<TerminfoEntry> entry = find_terminfo_entry(name);
    return entry ? terminfo_number(*entry, terminfo_numbers::cols) : 0;
}

}  // namespace

TEST(TerminfoSearch, TheSystemDirectoriesAreTheLibrarys) {
    FILE* listing = popen("infocmp -D 2>/dev/null", "r");
    ASSERT_NE(listing, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), listing) != nullptr) output += buffer.data();
    ASSERT_EQ(pclose(listing), 0) << "infocmp -D failed";
    std::string ours;
    for (const char* directory : system_terminfo_directories) ours += std::string(directory) + "\n";
    EXPECT_EQ(output, ours);
}

// Each place holds its own description of one name; taking them away one by
// one shows the order.
TEST(TerminfoSearch, PlacesAreSearchedInTheLibrarysOrder) {
    SearchEnvironment environment;
    const ScratchDirectory scratch;
    const fs::path terminfo = scratch.path / "terminfo", home = scratch.path / "home";
    const fs::path first = scratch.path / "first", second = scratch.path / "second";
    const std::string name = "qnt-search-order";
    ASSERT_TRUE(compile(terminfo, name, 11));
    ASSERT_TRUE(compile(home / ".terminfo", name, 22));
    ASSERT_TRUE(compile(first, name, 33));
    ASSERT_TRUE(compile(second, name, 44));
    environment.set("TERMINFO", terminfo.string());
    environment.set("HOME", home.string());
    environment.set("TERMINFO_DIRS", first.string() + ":" + second.string());
    EXPECT_EQ(found_columns(name), 11);
    environment.set("TERMINFO", nullptr);
    EXPECT_EQ(found_columns(name), 22);
    environment.set("HOME", nullptr);
    EXPECT_EQ(found_columns(name), 33);
    fs::remove_all(first);
    EXPECT_EQ(found_columns(name), 44);
    environment.set("TERMINFO_DIRS", nullptr);
    EXPECT_EQ(found_columns(name), 0);
    // $TERMINFO is a list as well.
    environment.set("TERMINFO", (scratch.path / "none").string() + ":" + second.string());
    EXPECT_EQ(found_columns(name), 44);
}

// An empty entry of TERMINFO_DIRS stands for /etc/terminfo, in its place: the
// system's other directories still come after the whole list.
TEST(TerminfoSearch, AnEmptyEntryOfTheListIsTheSystemsDirectory) {
    SearchEnvironment environment;
    EXPECT_EQ(terminfo_search_directories(), (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo",
                                                                       "/usr/share/terminfo"}));
    environment.set("TERMINFO_DIRS", "/a::/b:");
    EXPECT_EQ(terminfo_search_directories(),
              (std::vector<std::string>{"/a", "/etc/terminfo", "/b", "/etc/terminfo", "/etc/terminfo",
                                        "/lib/terminfo", "/usr/share/terminfo"}));
    environment.set("TERMINFO_DIRS", "");
    environment.set("HOME", "/h");
    environment.set("TERMINFO", "/t");
    EXPECT_EQ(terminfo_search_directories(), (std::vector<std::string>{"/t", "/h/.terminfo", "/etc/terminfo",
                                                                       "/lib/terminfo", "/usr/share/terminfo"}));
    // A description in /lib/terminfo (xterm) is found after a directory of
    // the list that follows the empty entry, as the library finds it.
    const ScratchDirectory scratch;
    ASSERT_TRUE(compile(scratch.path, "xterm", 55));
    environment.set("TERMINFO_DIRS", ":" + scratch.path.string());
    environment.set("TERMINFO", nullptr);
    EXPECT_EQ(found_columns("xterm"), 55);
}

// Where a file system ignores case, descriptions lie under the hexadecimal
// code of their first character; the letter's directory comes first.
TEST(TerminfoSearch, TheHexadecimalDirectoryIsSearchedAfterTheLetter) {
    SearchEnvironment environment;
    const ScratchDirectory scratch;
    ASSERT_TRUE(compile(scratch.path / "compiled", "qnt-hexadecimal", 66));
    fs::create_directories(scratch.path / "71");
    fs::copy_file(scratch.path / "compiled/q/qnt-hexadecimal", scratch.path / "71/qnt-hexadecimal");
    environment.set("TERMINFO", scratch.path.string());
    EXPECT_EQ(found_columns("qnt-hexadecimal"), 66);
    ASSERT_TRUE(compile(scratch.path, "qnt-hexadecimal", 77));
    EXPECT_EQ(found_columns("qnt-hexadecimal"), 77);
}

// No name leads out of the database's directories.
TEST(TerminfoSearch, NamesThatCouldLeaveTheDatabaseAreRefused) {
    SearchEnvironment environment;
    const ScratchDirectory scratch;
    ASSERT_TRUE(compile(scratch.path / "database", "qnt-inside", 12));
    // A name that only starts with two dots is an ordinary one.
    fs::copy_file(scratch.path / "database/q/qnt-inside", scratch.path / "database/..x");  // in "./"
    environment.set("TERMINFO", (scratch.path / "database").string());
    EXPECT_EQ(found_columns("qnt-inside"), 12);
    for (const char* name : {"", ".", "..", "q/../q/qnt-inside", "../database/q/qnt-inside", "/qnt-inside",
                             "qnt-inside/", "a:qnt-inside"})
        EXPECT_EQ(found_columns(name), 0) << '"' << name << '"';
    EXPECT_FALSE(acceptable_terminal_name("x:y"));
    EXPECT_TRUE(acceptable_terminal_name("..x"));
    EXPECT_EQ(found_columns("..x"), 12);
}

// A file that holds no description is passed over for the next place; one
// that is no regular file is never opened to wait on it.
TEST(TerminfoSearch, FilesThatHoldNoDescriptionArePassedOver) {
    SearchEnvironment environment;
    const ScratchDirectory scratch;
    const fs::path broken = scratch.path / "broken", good = scratch.path / "good";
    ASSERT_TRUE(compile(good, "qnt-passed-over", 88));
    fs::create_directories(broken / "q");
    environment.set("TERMINFO", broken.string());
    environment.set("TERMINFO_DIRS", good.string());
    std::ifstream whole(good / "q/qnt-passed-over", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const std::string cases[] = {"", bytes.substr(0, 11), bytes.substr(0, bytes.size() - 1),
                                 "\x1a\x02" + bytes.substr(2), std::string(40000, '\xff')};
    for (const std::string& content : cases) {
        std::ofstream(broken / "q/qnt-passed-over", std::ios::binary) << content;
        EXPECT_EQ(found_columns("qnt-passed-over"), 88) << content.size() << " bytes";
        environment.set("TERMINFO_DIRS", nullptr);
        EXPECT_EQ(found_columns("qnt-passed-over"), 0) << content.size() << " bytes";
        environment.set("TERMINFO_DIRS", good.string());
    }
    fs::remove(broken / "q/qnt-passed-over");
    ASSERT_EQ(mkfifo((broken / "q/qnt-passed-over").c_str(), 0644), 0);
    EXPECT_EQ(found_columns("qnt-passed-over"), 88);
    fs::remove(broken / "q/qnt-passed-over");
    fs::create_directories(broken / "q/qnt-passed-over");
    EXPECT_EQ(found_columns("qnt-passed-over"), 88);
}

namespace {

// What `infocmp -Q` writes of the compiled description: "hex:..." (form 1)
// or "b64:..." (form 2).
std::string written_out(const fs::path& directory, const std::string& name, int form) {
    const std::string command =
        "infocmp -A '" + directory.string() + "' -0 -q -Q" + std::to_string(form) + " '" + name + "' 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) return std::string();
    std::string text;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), output) != nullptr) text += buffer.data();
    pclose(output);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

// A description written out whole in TERMINFO or TERMINFO_DIRS serves the
// names it has, as the library takes it; it is checked against the library.
TEST(TerminfoSearch, ADescriptionWrittenOutInThePlaceServesItsNames) {
    SearchEnvironment environment;
    const ScratchDirectory scratch;
    ASSERT_TRUE(compile(scratch.path, "qnt-written-out", 99));
    for (int form : {1, 2}) {
        const std::string dump = written_out(scratch.path, "qnt-written-out", form);
        ASSERT_TRUE(dump.starts_with(form == 1 ? "hex:" : "b64:")) << dump;
        const struct {
            const char* variable;
            std::string value;
            const char* name;
            int columns;
        } cases[] = {
            {"TERMINFO", dump, "qnt-written-out", 99},
            {"TERMINFO", dump, "made for the search tests", 99},  // the long name is a name too
            {"TERMINFO", dump, "qnt-written", 0},
            {"TERMINFO_DIRS", "/nonexistent:" + dump + ":/nonexistent", "qnt-written-out", 99},
            {"TERMINFO", dump.substr(0, dump.size() - 1), "qnt-written-out", 0},  // cut
            {"TERMINFO", dump.substr(0, 40) + "\n\t" + dump.substr(40), "qnt-written-out", 99},
        };
        for (const auto& c : cases) {
            environment.set("TERMINFO", nullptr);
            environment.set("TERMINFO_DIRS", nullptr);
            environment.set(c.variable, c.value);
            EXPECT_EQ(found_columns(c.name), c.columns) << form << " " << c.variable << " " << c.name;
            const bool library_found = terminfo_library::load(c.name);
            EXPECT_EQ(library_found ? terminfo_library::number("cols") : 0, c.columns)
                << "the library: " << form << " " << c.variable << " " << c.name;
        }
    }
}
