// The parameter language, held to the terminfo library's tiparm byte for
// byte: every operator and printf format in strings written for it, and every
// parameterised capability the front end fills in from every description
// installed on the machine.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_parameters.h"
#include "terminal/terminfo_search.h"
#include "tests/terminal/terminfo_library.h"

namespace {

using terminal::fill_terminfo_parameters;
using terminal::TerminfoStaticVariables;

// Whether the library would take a parameter of the string as a string (a
// %s or %l follows it): it would read a pointer where the test passes a
// number. Such strings are never filled in by the front end.
bool takes_a_string(const std::string& capability) {
    for (std::size_t at = 0; at < capability.size(); ++at) {
        if (capability[at] != '%') continue;
        std::size_t end = at + 1;
        while (end < capability.size() && std::string_view("0123456789.:# -").find(capability[end]) != std::string_view::npos)
            ++end;
        if (end < capability.size() && (capability[end] == 's' || capability[end] == 'l')) return true;
    }
    return false;
}

// Both start from a fresh description's static variables (the library's in
// its loaded description) and fill the same strings in the same order.
struct BothInterpreters {
    TerminfoStaticVariables ours;
    BothInterpreters() { EXPECT_TRUE(terminfo_library::load("dumb")); }
    void expect_same(const std::string& capability, int p1, int p2) {
        EXPECT_EQ(fill_terminfo_parameters(capability, p1, p2, ours), terminfo_library::filled(capability, p1, p2))
            << "capability \"" << capability << "\" with " << p1 << ", " << p2;
    }
};

const int grid[] = {0, 1, 2, 7, 8, 9, 10, 15, 16, 23, 24, 79, 80, 99, 100, 127, 128, 255, 256, 1000, -1, -200};

}  // namespace

TEST(TerminfoParameters, EveryOperatorAndFormatAsTheLibrary) {
    const std::string strings[] = {
        // Output, printf's formats and flags, voided formats.
        "plain", "", "%%", "100%%%p1%d%%", "%p1%d|%p1%o|%p1%x|%p1%X", "%p1%5d|%p1%-5d|%p1%:-5d|%p1%05d",
        "%p1%.3d|%p1%8.3d|%p1%.d|%p1%#o|%p1%#x|%p1%#X|%p1% d|%p1%: -4d", "%p1%:#-8x|", "%p1%99999d|%p1%1.2.3d|",
        "%p1%10000d", "%p1%10001d", "%p1%3", "%p1%:", "%5s|%:-3s|%d", "%{5}%l%d", "%p1%5p2%d", "%p1%c|%p2%c|", "%p1%5c|",
        // Parameters: all nine, %p0, a missing digit, termcap's order.
        "%p1%p2%p3%p4%p5%p6%p7%p8%p9%d%d%d%d%d%d%d%d%d", "%p0%d", "%p%d", "%pa%d", "%d;%d", "%d", "%i%d;%d",
        "%d%i%d", "%i%d", "%i%p1%d;%p2%d", "%p1%d%i%p1%d", "%i%i%p1%d", "\x1b[%i%d;%dH", "%+%d", "%c%c",
        // Constants, variables.
        "%'A'%d|%'%'%c|%'", "%'x", "%{42}%d|%{}%d|%{-5}%d|%{99999999999}%d|%{12", "%p1%Pa%ga%ga%+%d",
        "%gz%d", "%p1%PA%gA%d", "%gB%d%p1%PB", "%P1%g1%d", "%P", "%g",
        // Arithmetic, bits, logic, in both orders.
        "%p1%p2%+%d|%p1%p2%-%d|%p1%p2%*%d|%p1%p2%/%d|%p1%p2%m%d",
        "%p1%p2%&%d|%p1%p2%|%d|%p1%p2%^%d|%p1%p2%=%d|%p1%p2%<%d|%p1%p2%>%d",
        "%p1%p2%A%d|%p1%p2%O%d|%p1%!%d|%p1%~%d|%p2%!%d", "%{2147483647}%{1}%+%d|%{0}%{2147483647}%-%{2}%-%{1}%/%d",
        "%{0}%{2147483647}%-%{1}%-%{-1}%/%d", "%p1%{0}%/%d%p1%{0}%m%d",
        // Conditions: nested, else-if chains, unmatched.
        "%?%p1%t1%e%p2%t2%e3%;", "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
        "%?%p1%t%?%p2%tA%eB%;%eC%;|", "%?%p1%tA%?%p2%tB%;C%eD%;E", "%?%p1%tA", "%?%p1%tA%eB", "%t%e%;%d",
        "%?%p1%tx%%?%;y%;z", "%p1%?%t%;%d", "%e%p1%d", "%;%p1%d",
        // The stack's limits. (A string operation on an empty stack is left out:
        // the library then writes before its stack.)
        "%{1}%{2}%{3}%{4}%{5}%{6}%{7}%{8}%{9}%{10}%{11}%{12}%{13}%{14}%{15}%{16}%{17}%{18}%{19}%{20}%{21}%{22}"
        "%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d",
        "%d%d%+%-%*%d%!%~%c",
        // Unknown operations and a lone percent.
        "%z%p1%d", "%", "abc%", "%p1%",
    };
    BothInterpreters both;
    for (const std::string& capability : strings) {
        for (int p1 : grid) {
            for (int p2 : {0, 1, 9, 255, 256, -1}) both.expect_same(capability, p1, p2);
        }
    }
}

// Static variables last from one filling to the next; dynamic ones do not.
TEST(TerminfoParameters, StaticVariablesLastAsTheLibraryKeepsThem) {
    BothInterpreters both;
    for (const char* capability : {"%gA%d%gb%d", "%p1%PA%p2%Pb", "%gA%d%gb%d", "%gA%p1%+%PA%gA%d"})
        for (int p : {3, 5, 7}) both.expect_same(capability, p, p + 1);
}

TEST(TerminfoParameters, EveryInstalledCapabilityFillsInAsTheLibraryFillsIt) {
    using namespace terminal::terminfo_strings;
    std::set<std::string> distinct;
    for (const std::string& name : terminfo_library::installed_descriptions()) {
        const std::optional<terminal::TerminfoEntry> entry = terminal::find_terminfo_entry(name);
        if (!entry) continue;
        for (int index : {cup, vpa, cuf, ech, csr, indn, rin, il, dl, setaf, setab}) {
            const std::optional<std::string_view> value = terminal::terminfo_string(*entry, index);
            if (value && !takes_a_string(std::string(*value))) distinct.emplace(*value);
        }
    }
    ASSERT_GT(distinct.size(), 50u) << "too few descriptions on this machine";
    BothInterpreters both;
    for (const std::string& capability : distinct) {
        for (int p1 : grid) {
            for (int p2 : {0, 1, 9, 24, 79, 255}) both.expect_same(capability, p1, p2);
        }
    }
}

// Widths that would make the string huge give the empty string instead;
// nothing is read past the end (AddressSanitizer checks that in its build).
TEST(TerminfoParameters, TheFilledInStringIsBounded) {
    TerminfoStaticVariables variables;
    std::string many_widths;
    for (int k = 0; k < 10; ++k) many_widths += "%p1%10000d";
    EXPECT_EQ(fill_terminfo_parameters(many_widths, 1, 0, variables), "");
    const std::string just_below = "%p1%9000d%p1%9000d";
    EXPECT_EQ(fill_terminfo_parameters(just_below, 1, 0, variables).size(), 18000u);
    for (const char* cut : {"%", "%p", "%'", "%{", "%{1", "%?", "%?%t", "%P", "%g", "%:", "%.", "%5"})
        EXPECT_EQ(fill_terminfo_parameters(cut, 1, 2, variables), "") << cut;
}
