// load_capabilities and with_parameters, which read the terminfo database
// themselves, against the same two as they were over the terminfo library:
// every installed description, inside GNU screen and not, with the size from
// the environment and without, and the strings filled in afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "terminal/capabilities.h"
#include "tests/terminal/capabilities_over_library.h"
#include "tests/terminal/environment_for_test.h"
#include "tests/terminal/terminfo_library.h"

namespace {

using terminal::Capabilities;

// Every field, named, where the two differ.
void expect_same(const Capabilities& ours, const Capabilities& library, const std::string& what) {
#define SAME(field) EXPECT_EQ(ours.field, library.field) << what << ": " #field
    SAME(cup); SAME(vpa); SAME(home); SAME(cuf); SAME(cr); SAME(cud1); SAME(clear); SAME(ech); SAME(el);
    SAME(csr); SAME(ind); SAME(ri); SAME(indn); SAME(rin); SAME(il1); SAME(il); SAME(dl1); SAME(dl);
    SAME(sgr0); SAME(bold); SAME(blink); SAME(rev); SAME(smul); SAME(setaf); SAME(setab); SAME(civis);
    SAME(cnorm); SAME(smcup); SAME(rmcup); SAME(bel); SAME(mouse_on); SAME(mouse_off); SAME(colours);
    SAME(bce); SAME(am); SAME(xenl); SAME(mouse); SAME(meta_escape_on); SAME(meta_escape_off);
    SAME(region_reset); SAME(described_rows); SAME(described_columns); SAME(cannot_place_cursor);
#undef SAME
}

// Loads the description both ways, compares, then fills in each string
// both ways over a few parameters (the static variables of each carry on).
void compare(const char* term, const char* screen_session, const std::string& what) {
    const Capabilities library = capabilities_over_library::load_capabilities(term, screen_session);
    const Capabilities ours = terminal::load_capabilities(term, screen_session);
    expect_same(ours, library, what);
    for (const std::string* two : {&ours.cup, &ours.csr})
        for (int p : {0, 5, 79}) {
            EXPECT_EQ(terminal::with_parameters(*two, p, p + 3), capabilities_over_library::with_parameters(*two, p, p + 3))
                << what << " " << *two;
        }
    for (const std::string* one : {&ours.vpa, &ours.cuf, &ours.ech, &ours.indn, &ours.rin, &ours.il, &ours.dl,
                                   &ours.setaf, &ours.setab})
        for (int p : {0, 1, 7, 8, 15, 255}) {
            EXPECT_EQ(terminal::with_parameters(*one, p), capabilities_over_library::with_parameters(*one, p))
                << what << " " << *one;
        }
}

}  // namespace

TEST(LoadCapabilities, EveryInstalledDescriptionLoadsAsOverTheLibrary) {
    EnvironmentForTest environment;
    environment.set("LINES", nullptr);
    environment.set("COLUMNS", nullptr);
    environment.set("CC", nullptr);
    const std::vector<std::string> names = terminfo_library::installed_descriptions();
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        compare(name.c_str(), nullptr, name);
        compare(name.c_str(), "4242.pts-1.host", name + " inside screen");
    }
    for (const char* unknown : {"", "qnt-no-such-terminal", "../x", "x/y"}) compare(unknown, nullptr, unknown);
    compare(nullptr, nullptr, "no TERM");
}

// setupterm puts LINES and COLUMNS, or the terminal's size, in the
// description's lines and cols, with its 24 x 80 where none gives one.
TEST(LoadCapabilities, TheSizeComesAsTheLibraryDerivesIt) {
    EnvironmentForTest environment;
    const char* values[] = {nullptr, "", "0", "30", "0x20", "010", "12abc", " 12", "-5", "40000", "70000",
                            "2147483647", "99999999999"};
    for (const char* lines : values)
        for (const char* columns : {static_cast<const char*>(nullptr), "132", "0", "junk"}) {
            environment.set("LINES", lines);
            environment.set("COLUMNS", columns);
            for (const char* term : {"xterm-256color", "dumb", "vt52"})
                compare(term, nullptr, std::string(term) + " LINES=" + (lines ? lines : "(unset)") +
                                           " COLUMNS=" + (columns ? columns : "(unset)"));
        }
}

// A one-character CC replaces the command character of a description that
// has one in every string.
TEST(LoadCapabilities, TheCommandCharacterIsReplacedAsTheLibraryReplacesIt) {
    EnvironmentForTest environment;
    for (const char* cc : {static_cast<const char*>(nullptr), "", "!", "gcc"}) {
        environment.set("CC", cc);
        for (const char* term : {"tek4025a", "vt320-k3", "xterm"})
            compare(term, nullptr, std::string(term) + " CC=" + (cc ? cc : "(unset)"));
    }
}
