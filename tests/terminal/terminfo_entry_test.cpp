// The reader of compiled terminal descriptions, held to the terminfo library:
// the index of every capability the front end reads, every value of every
// description installed on the machine, and files that hold no description.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_search.h"
#include "tests/terminal/terminfo_library.h"

namespace {

using namespace terminal;

enum class Kind { boolean, number, string };

// index is the capability's position in the reader's boolean, number or string array, which is the
// position term.h gives it.
struct Capability {
    const char* name;        // terminfo's
    const char* macro_name;  // term.h's
    Kind kind;
    int index;
};

// The table lists the capabilities the front end reads; every test below loops over all of them.
const Capability capabilities[] = {
    {"am", "auto_right_margin", Kind::boolean, terminfo_booleans::am},
    {"xenl", "eat_newline_glitch", Kind::boolean, terminfo_booleans::xenl},
    {"gn", "generic_type", Kind::boolean, terminfo_booleans::gn},
    {"hc", "hard_copy", Kind::boolean, terminfo_booleans::hc},
    {"bce", "back_color_erase", Kind::boolean, terminfo_booleans::bce},
    {"cols", "columns", Kind::number, terminfo_numbers::cols},
    {"lines", "lines", Kind::number, terminfo_numbers::lines},
    {"colors", "max_colors", Kind::number, terminfo_numbers::colors},
    {"bel", "bell", Kind::string, terminfo_strings::bel},
    {"cr", "carriage_return", Kind::string, terminfo_strings::cr},
    {"csr", "change_scroll_region", Kind::string, terminfo_strings::csr},
    {"clear", "clear_screen", Kind::string, terminfo_strings::clear},
    {"el", "clr_eol", Kind::string, terminfo_strings::el},
    {"ed", "clr_eos", Kind::string, terminfo_strings::ed},
    {"cmdch", "command_character", Kind::string, terminfo_strings::cmdch},
    {"cup", "cursor_address", Kind::string, terminfo_strings::cup},
    {"cud1", "cursor_down", Kind::string, terminfo_strings::cud1},
    {"home", "cursor_home", Kind::string, terminfo_strings::home},
    {"civis", "cursor_invisible", Kind::string, terminfo_strings::civis},
    {"cnorm", "cursor_normal", Kind::string, terminfo_strings::cnorm},
    {"dl1", "delete_line", Kind::string, terminfo_strings::dl1},
    {"blink", "enter_blink_mode", Kind::string, terminfo_strings::blink},
    {"bold", "enter_bold_mode", Kind::string, terminfo_strings::bold},
    {"smcup", "enter_ca_mode", Kind::string, terminfo_strings::smcup},
    {"rev", "enter_reverse_mode", Kind::string, terminfo_strings::rev},
    {"smul", "enter_underline_mode", Kind::string, terminfo_strings::smul},
    {"ech", "erase_chars", Kind::string, terminfo_strings::ech},
    {"sgr0", "exit_attribute_mode", Kind::string, terminfo_strings::sgr0},
    {"rmcup", "exit_ca_mode", Kind::string, terminfo_strings::rmcup},
    {"il1", "insert_line", Kind::string, terminfo_strings::il1},
    {"dl", "parm_delete_line", Kind::string, terminfo_strings::dl},
    {"indn", "parm_index", Kind::string, terminfo_strings::indn},
    {"il", "parm_insert_line", Kind::string, terminfo_strings::il},
    {"cuf", "parm_right_cursor", Kind::string, terminfo_strings::cuf},
    {"rin", "parm_rindex", Kind::string, terminfo_strings::rin},
    {"vpa", "row_address", Kind::string, terminfo_strings::vpa},
    {"ind", "scroll_forward", Kind::string, terminfo_strings::ind},
    {"ri", "scroll_reverse", Kind::string, terminfo_strings::ri},
    {"kmous", "key_mouse", Kind::string, terminfo_strings::kmous},
    {"setaf", "set_a_foreground", Kind::string, terminfo_strings::setaf},
    {"setab", "set_a_background", Kind::string, terminfo_strings::setab},
};

// CC of one character makes the library change the strings of a description
// with a command character; the reader leaves them as stored.
struct WithoutCommandCharacter {
    std::string kept;
    bool was_set = false;
    // CC is removed for as long as this object lives and put back afterwards. If it was unset
    // before, it stays unset.
    WithoutCommandCharacter() {
        if (const char* cc = std::getenv("CC")) {
            kept = cc;
            was_set = true;
        }
        unsetenv("CC");
    }
    ~WithoutCommandCharacter() {
        if (was_set) setenv("CC", kept.c_str(), 1);
    }
};

// A legacy-format description built byte by byte.
struct Built {
    // 0432 is the legacy format with 16-bit numbers, and 01036 is the newer one with 32-bit
    // numbers.
    int magic = 0432;
    std::string names = "qnt-built|made by hand";
    std::vector<unsigned char> booleans;
    std::vector<int> numbers;
    std::vector<int> string_offsets;
    std::string table;

    // The header is six little-endian 16-bit fields: magic, the names' length including their NUL,
    // the count of booleans, numbers and strings, and the table's size.
    std::string bytes() const {
        std::string out;
        // Only the low 16 bits of v are written, so -1 becomes FFh FFh.
        const auto put16 = [&](int v) {
            out += static_cast<char>(v & 0xff);
            out += static_cast<char>((v >> 8) & 0xff);
        };
        put16(magic);
        put16(static_cast<int>(names.size() + 1));
        put16(static_cast<int>(booleans.size()));
        put16(static_cast<int>(numbers.size()));
        put16(static_cast<int>(string_offsets.size()));
        put16(static_cast<int>(table.size()));
        out += names;
        out += '\0';
        for (unsigned char b : booleans) out += static_cast<char>(b);
        // The numbers must start at an even offset, so an odd length after the names and booleans
        // gets one padding byte.
        if (out.size() % 2 != 0) out += '\0';
        for (int n : numbers) {
            put16(n);
            // Numbers in the newer format take 32 bits. The high half of a negative number is -1,
            // so -2 is written as FFFEh FFFFh; 70000 is written as 1170h and then 0001h.
            if (magic == 01036) put16(n < 0 ? -1 : n >> 16);
        }
        for (int o : string_offsets) put16(o);
        out += table;
        return out;
    }
};

}  // namespace

TEST(TerminfoEntry, EachCapabilityHasTheIndexOfTermH) {
    for (const Capability& capability : capabilities)
        EXPECT_EQ(capability.index, terminfo_library::term_h_index(capability.macro_name)) << capability.name;
}

TEST(TerminfoEntry, EveryInstalledDescriptionReadsAsTheLibraryReadsIt) {
    const WithoutCommandCharacter without_cc;
    const std::vector<std::string> names = terminfo_library::installed_descriptions();
    // The threshold ensures that an empty or missing database fails the test rather than passing
    // with nothing compared.
    ASSERT_GT(names.size(), 40u) << "no terminfo database on this machine";
    int compared = 0;
    for (const std::string& name : names) {
        const std::optional<TerminfoEntry> entry = find_terminfo_entry(name);
        ASSERT_TRUE(entry) << name;
        // A description the library refuses is skipped, but only if it is generic or hardcopy.
        if (!terminfo_library::load(name.c_str())) {
            // The library sets up no generic and no hardcopy terminal.
            EXPECT_TRUE(terminfo_flag(*entry, terminfo_booleans::gn) || terminfo_flag(*entry, terminfo_booleans::hc))
                << name;
            continue;
        }
        ++compared;
        for (const Capability& capability : capabilities) {
            switch (capability.kind) {
                case Kind::boolean:
                    EXPECT_EQ(terminfo_flag(*entry, capability.index), terminfo_library::flag(capability.name) > 0)
                        << name << " " << capability.name;
                    break;
                case Kind::number: {
                    const int library = terminfo_library::number(capability.name);
                    // The library reports an absent or cancelled number with one of several
                    // negatives; the reader gives -1 for any of them.
                    EXPECT_EQ(terminfo_number(*entry, capability.index), library < 0 ? -1 : library)
                        << name << " " << capability.name;
                    break;
                }
                case Kind::string: {
                    const std::optional<std::string_view> ours = terminfo_string(*entry, capability.index);
                    const std::optional<std::string> library = terminfo_library::string(capability.name);
                    // A string must be present in both readers or in neither, and where it is
                    // present its bytes must match.
                    EXPECT_EQ(ours.has_value(), library.has_value()) << name << " " << capability.name;
                    if (ours && library) {
                        EXPECT_EQ(std::string(*ours), *library) << name << " " << capability.name;
                    }
                    break;
                }
            }
        }
    }
    // This catches a run in which almost every description was skipped.
    EXPECT_GT(compared, 40);
}

// Both formats, with every way a value can be absent.
TEST(TerminfoEntry, ReadsBothFormatsAndTakesCancelledAsAbsent) {
    for (int magic : {0432, 01036}) {
        Built built;
        built.magic = magic;
        // Only the stored 1 reads true; 2, FEh and FFh do not, and index 5 lies beyond the count.
        built.booleans = {0, 1, 2, 0xfe, 0xff};
        // -1 (absent) and -2 (cancelled) both read as -1, as does index 4, which lies beyond the
        // count.
        built.numbers = {80, -1, -2, 32767};
        built.table = std::string("ab\0\0cd\0", 7);
        // The table holds "ab", NUL, NUL, "cd", NUL. Offset 3 therefore points at an empty string,
        // offset 7 at the table's end and offset 100 past it.
        built.string_offsets = {0, 3, -1, -2, 4, 7, 100, -3};
        const std::optional<TerminfoEntry> entry = parse_terminfo_entry(built.bytes());
        ASSERT_TRUE(entry) << magic;
        const bool flags[] = {false, true, false, false, false, false};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(terminfo_flag(*entry, k), flags[k]) << magic << " boolean " << k;
        const int numbers[] = {80, -1, -1, 32767, -1};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(terminfo_number(*entry, k), numbers[k]) << magic << " number " << k;
        EXPECT_EQ(terminfo_string(*entry, 0), std::optional<std::string_view>("ab"));
        EXPECT_EQ(terminfo_string(*entry, 1), std::optional<std::string_view>(""));
        EXPECT_EQ(terminfo_string(*entry, 4), std::optional<std::string_view>("cd"));
        // Absent, cancelled, at the table's end, past it, negative, beyond the count.
        for (int k : {2, 3, 5, 6, 7, 8, -1}) EXPECT_FALSE(terminfo_string(*entry, k)) << magic << " string " << k;
    }
}

TEST(TerminfoEntry, TheNewerFormatHoldsNumbersBeyond16Bits) {
    Built built;
    built.magic = 01036;
    // In the newer format 1000000h is written as 0000h then 0100h, and 70000 as 1170h then 0001h;
    // both must come back whole.
    built.numbers = {0x1000000, 70000};
    const std::optional<TerminfoEntry> entry = parse_terminfo_entry(built.bytes());
    ASSERT_TRUE(entry);
    EXPECT_EQ(terminfo_number(*entry, 0), 0x1000000);
    EXPECT_EQ(terminfo_number(*entry, 1), 70000);
}

// A string that runs to the end of the table without its NUL is absent; the
// others stay.
TEST(TerminfoEntry, AStringWithoutItsEndIsAbsent) {
    Built built;
    // Offset 3 starts "open", which reaches the end of the table without a NUL.
    built.table = std::string("ok\0open", 7);
    built.string_offsets = {0, 3};
    const std::optional<TerminfoEntry> entry = parse_terminfo_entry(built.bytes());
    ASSERT_TRUE(entry);
    EXPECT_EQ(terminfo_string(*entry, 0), std::optional<std::string_view>("ok"));
    EXPECT_FALSE(terminfo_string(*entry, 1));
}

TEST(TerminfoEntry, FilesThatHoldNoDescriptionAreRefused) {
    Built good;
    good.booleans = {1};
    good.numbers = {80};
    good.string_offsets = {0};
    good.table = std::string("x\0", 2);
    ASSERT_TRUE(parse_terminfo_entry(good.bytes()));
    const std::string whole = good.bytes();
    // Cut anywhere, the sections no longer fit.
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(parse_terminfo_entry(whole.substr(0, size))) << "cut to " << size;

    const auto with_header_field = [&](int field, int value) {
        std::string bytes = whole;
        // The header field is overwritten in place, with its low byte first.
        bytes[static_cast<std::size_t>(field * 2)] = static_cast<char>(value & 0xff);
        bytes[static_cast<std::size_t>(field * 2 + 1)] = static_cast<char>((value >> 8) & 0xff);
        return bytes;
    };
    const struct {
        const char* what;
        int field, value;
    } broken[] = {
        {"wrong magic", 0, 0433},         {"byte-swapped magic", 0, 0x1a01}, {"negative names", 1, -1},
        {"names past the end", 1, 30000}, {"more booleans than exist", 2, 45}, {"negative booleans", 2, -5},
        {"more numbers than exist", 3, 40}, {"more strings than exist", 4, 415}, {"table past the end", 5, 32767},
        {"negative table", 5, -2},
    };
    for (const auto& b : broken)
        EXPECT_FALSE(parse_terminfo_entry(with_header_field(b.field, b.value))) << b.what;
    // Trailing bytes (the user-defined capabilities) are no fault.
    EXPECT_TRUE(parse_terminfo_entry(whole + std::string(100, '\xff')));
}
