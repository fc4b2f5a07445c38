/*
 * Tests three things: which of LC_ALL, LC_CTYPE and LANG picks the locale name for the character
 * set, whether a locale name's codeset by itself marks UTF-8, and whether the terminal is taken as
 * UTF-8 from the real environment and the C library. The last test changes the process environment
 * and the LC_CTYPE locale, so it saves both first. SavedVariable puts each variable back in its
 * destructor, and the test resets the locale at its end.
 */
#include "terminal/locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An environment variable as it was before the test, put back after it.
struct SavedVariable {
    // The pointer is kept, not the text, so the name passed must outlive the object; the tests
    // pass string literals.
    const char* name;
    // Left empty when the variable was unset at construction, which the destructor tells apart
    // from a variable set to the empty string.
    std::optional<std::string> value;
    explicit SavedVariable(const char* n) : name(n) {
        if (const char* v = std::getenv(n)) value = v;
    }
    // A variable that was set before, even to empty, is set back to its old value; one that was
    // unset is removed again.
    ~SavedVariable() {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
};

// A null value unsets the variable and any other value, "" included, sets it, so the cases can
// test empty and unset apart.
void set_or_unset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace

TEST(LocaleCharset, TheFirstSetOfLcAllLcCtypeLangDecides) {
    struct Case {
        const char *lc_all, *lc_ctype, *lang, *decides;
    };
    // Each case gives LC_ALL, LC_CTYPE, LANG and the name expected back; a null name expected
    // means no name at all, as when all three are empty or unset.
    const Case cases[] = {
        {"C.UTF-8", "POSIX", "C", "C.UTF-8"},
        {nullptr, "de_DE.ISO-8859-1", "C.UTF-8", "de_DE.ISO-8859-1"},
        {"", "de_DE.ISO-8859-1", "C.UTF-8", "de_DE.ISO-8859-1"},  // empty counts as unset
        {"", "", "en_US.utf8", "en_US.utf8"},
        {nullptr, nullptr, "C", "C"},
        {"", "", "", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = terminal::character_set_locale_name(c.lc_all, c.lc_ctype, c.lang);
        // Null on either side becomes "(none)", so two nulls compare equal and no std::string is
        // built from a null pointer.
        EXPECT_EQ(name ? std::string(name) : "(none)", c.decides ? std::string(c.decides) : "(none)")
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(LocaleCharset, OnlyAUtf8CodesetInTheNameSaysUtf8) {
    struct Case {
        const char* name;
        bool utf8;
    };
    // Every true case has a dot, then UTF-8 or UTF8 in some letter case, then the end or an @
    // modifier. A name without the dot, with more after the codeset, or starting with a slash
    // expects false.
    const Case cases[] = {
        {"C.UTF-8", true},
        {"C.utf8", true},
        {"en_US.UTF-8", true},
        {"en_US.utf-8", true},
        {"de_DE.Utf8", true},
        {"sr_RS.UTF-8@latin", true},
        {".UTF-8", true},
        // Not a codeset of UTF-8, or none named: the C library decides.
        {"C", false},
        {"POSIX", false},
        {"en_US", false},
        {"de_DE.ISO-8859-1", false},
        {"zh_CN.GB18030", false},
        {"en_US.UTF-16", false},
        {"en_US.UTF-8x", false},
        {"en_US.UTF8-", false},
        {"en_US.UTF", false},
        {"en_US@UTF-8", false},
        {"UTF-8", false},
        {"", false},
        {nullptr, false},
        // A path to a locale of one's own is read by the C library.
        {"/home/me/locale/x.UTF-8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminal::locale_name_says_utf8(c.name), c.utf8) << (c.name ? c.name : "(null)");
}

// The environment's answer, and the C library's where the environment has none.
TEST(LocaleCharset, TheTerminalTakesUtf8AsTheEnvironmentOrTheLocaleSays) {
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    SavedVariable lc_all("LC_ALL"), lc_ctype("LC_CTYPE"), lang("LANG");
    const std::string saved_locale = std::setlocale(LC_CTYPE, nullptr);
    struct Case {
        const char *lc_all, *lc_ctype, *lang;
        bool utf8;
    };
    // Each expectation follows the first non-empty variable: true where it names a UTF-8 codeset,
    // otherwise the C library's answer for it, which is false for C and POSIX and also when none
    // is set.
    const Case cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {"", "C.UTF-8", "C", true},
        {"C", "C.UTF-8", "C.UTF-8", false},  // the C library's "C" is ASCII
        {nullptr, "POSIX", "C.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        set_or_unset("LC_ALL", c.lc_all);
        set_or_unset("LC_CTYPE", c.lc_ctype);
        set_or_unset("LANG", c.lang);
        // Each case starts from the same C library locale, whatever the previous case left behind.
        std::setlocale(LC_CTYPE, "C");
        EXPECT_EQ(terminal::terminal_takes_utf8(), c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The locale comes back here; the three variables come back afterwards through the
    // SavedVariable destructors.
    std::setlocale(LC_CTYPE, saved_locale.c_str());
}
