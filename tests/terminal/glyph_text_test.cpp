// The bytes of the PC's glyphs in locales of eight bits: bytes 80h..9Fh are
// the C1 controls there (9Bh is CSI) on terminals that honour them, so none
// may be sent; glyphs that the locale would encode with one are shown by an
// ASCII stand-in. The locales are made with localedef into a directory of the
// test's own, so the test needs none installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "pc/character_set.h"
#include "terminal/glyph_text.h"

namespace {

struct Locale {
    const char* source;   // localedef -i
    const char* charmap;  // localedef -f
    const char* name;
};

const Locale locales[] = {
    {"ru_RU", "KOI8-R", "ru_RU.KOI8-R"},        // line drawing and ≤ ≥ ° ² ÷ √ ≈ ⌠ ⌡ at 80h..9Fh
    {"ru_RU", "CP1251", "ru_RU.CP1251"},        // letters and signs at 80h..9Fh
    {"zh_CN", "GB18030", "zh_CN.GB18030"},      // 81h..9Fh lead two- and four-byte characters
    {"de_DE", "ISO-8859-1", "de_DE.ISO-8859-1"},  // none there: Latin-1 shows its own letters
};

std::string hex_bytes(const std::string& bytes) {
    std::string text;
    char two[4];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", b);
        text += two;
    }
    return text;
}

class EightBitLocale : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v localedef >/dev/null 2>&1") != 0) return;
        char pattern[] = "/tmp/qnt-locales-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        directory = pattern;
        for (const Locale& locale : locales) {
            const std::string command = std::string("localedef -i ") + locale.source + " -f " + locale.charmap +
                                        " " + directory + "/" + locale.name + " >/dev/null 2>&1";
            made[&locale - locales] = std::system(command.c_str()) == 0;
        }
    }
    static void TearDownTestSuite() {
        if (!directory.empty()) std::filesystem::remove_all(directory);
        directory.clear();
    }

    void SetUp() override {
        if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
        ASSERT_FALSE(directory.empty()) << "no directory for the locales";
        saved = std::setlocale(LC_CTYPE, nullptr);
        const char* locpath = std::getenv("LOCPATH");
        had_locpath = locpath != nullptr;
        if (had_locpath) saved_locpath = locpath;
        setenv("LOCPATH", directory.c_str(), 1);
    }
    void TearDown() override {
        if (saved.empty()) return;
        std::setlocale(LC_CTYPE, saved.c_str());
        if (had_locpath) {
            setenv("LOCPATH", saved_locpath.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }

    // Switches to the locale; false (with a failure) when it cannot be had.
    static bool use(const Locale& locale) {
        if (!made[&locale - locales]) {
            ADD_FAILURE() << "localedef could not make " << locale.name;
            return false;
        }
        if (std::setlocale(LC_CTYPE, locale.name) == nullptr) {
            ADD_FAILURE() << "setlocale refused " << locale.name;
            return false;
        }
        return true;
    }

    static inline std::string directory;
    static inline bool made[std::size(locales)] = {};
    std::string saved, saved_locpath;
    bool had_locpath = false;
};

TEST_F(EightBitLocale, NoGlyphGoesOutAsAByteOfTheC1ControlsButAsItsStandIn) {
    for (const Locale& locale : locales) {
        SCOPED_TRACE(locale.name);
        if (!use(locale)) continue;
        for (int code = 0; code < 256; ++code) {
            std::string bytes;
            terminal::append_glyph(bytes, static_cast<uint8_t>(code), false);
            EXPECT_FALSE(bytes.empty()) << "code " << code;
            for (unsigned char b : bytes) {
                EXPECT_FALSE(b >= 0x80 && b <= 0x9F) << "code " << code << " goes out as " << hex_bytes(bytes);
            }
            // The frame writer's table of glyph bytes says the same.
            terminal::GlyphTable table{};
            table.utf8 = true;
            terminal::use_locale(table, false);
            const terminal::GlyphBytes& glyph = terminal::glyph_bytes(table, static_cast<uint8_t>(code));
            if (glyph.size != terminal::overlong_glyph) {
                EXPECT_EQ(std::string(glyph.bytes, glyph.size), bytes) << "code " << code;
            }
        }
    }

    // Glyphs the locale would send in C1 bytes show by their stand-ins; the
    // others as the locale has them. (One test: making the locales takes seconds.)
    struct Case {
        const char* locale;
        uint8_t code;
        const char* bytes;
    };
    const Case cases[] = {
        {"ru_RU.KOI8-R", 0xF3, "<"},      // ≤, 98h in KOI8-R
        {"ru_RU.KOI8-R", 0xF2, ">"},      // ≥
        {"ru_RU.KOI8-R", 0xF8, "o"},      // °
        {"ru_RU.KOI8-R", 0xFD, "2"},      // ²
        {"ru_RU.KOI8-R", 0xF6, "/"},      // ÷
        {"ru_RU.KOI8-R", 0xFB, "v"},      // √
        {"ru_RU.KOI8-R", 0xF7, "~"},      // ≈
        {"ru_RU.KOI8-R", 0xF4, "|"},      // ⌠
        {"ru_RU.KOI8-R", 0xF5, "|"},      // ⌡
        {"ru_RU.KOI8-R", 0xE2, "?"},      // Γ, which KOI8-R lacks
        {"ru_RU.KOI8-R", 0xC4, "-"},      // ─, a look-alike before the locale is asked
        {"zh_CN.GB18030", 0x80, "C"},     // Ç, four bytes from 81h on in GB18030
        {"zh_CN.GB18030", 0xE0, "\xA6\xC1"},  // α, two bytes above the controls
        {"de_DE.ISO-8859-1", 0x82, "\xE9"},   // é
        {"de_DE.ISO-8859-1", 0xF8, "\xB0"},   // °
    };
    for (const Case& c : cases) {
        const Locale* locale = nullptr;
        for (const Locale& l : locales)
            if (std::string(l.name) == c.locale) locale = &l;
        ASSERT_NE(locale, nullptr) << c.locale;
        if (!use(*locale)) continue;
        std::string bytes;
        terminal::append_glyph(bytes, c.code, false);
        EXPECT_EQ(hex_bytes(bytes), hex_bytes(c.bytes)) << c.locale << " code " << int{c.code};
    }
}

}  // namespace

// The frame writer asks blank_code rather than the code page table, for every
// cell that may start a run to erase: both must name the same codes.
TEST(BlankCode, NamesTheCodesWhoseGlyphIsABlank) {
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(terminal::blank_code(static_cast<uint8_t>(code)), pc::glyph_of(static_cast<uint8_t>(code)) == U' ')
            << "code " << code;
}

// The frame writer writes printable ASCII (20h..7Eh) as its own bytes, four
// cells at a time, without the table, where the table says it may.
TEST(GlyphTable, PrintableAsciiIsItsOwnByteInUtf8) {
    terminal::GlyphTable table{};
    terminal::use_locale(table, true);
    EXPECT_TRUE(table.ascii_as_itself);
    for (int code = 0x20; code <= 0x7E; ++code) {
        const terminal::GlyphBytes& glyph = terminal::glyph_bytes(table, static_cast<uint8_t>(code));
        EXPECT_EQ(std::string(glyph.bytes, glyph.size), std::string(1, static_cast<char>(code))) << "code " << code;
    }
}

