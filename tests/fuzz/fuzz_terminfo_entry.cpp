// The reader of compiled terminal descriptions on arbitrary bytes, as a file
// in the terminfo database could hold them. Besides the sanitizers' checks
// (no read outside the bytes):
// - a description is found only in bytes with one of the two magic numbers
//   and at least a whole header;
// - every capability asked for, by any index, is absent or lies inside the
//   bytes: a string within the string table and without a NUL, a number not
//   below -1;
// - the bytes written out in hexadecimal as a place of the search list (as
//   `infocmp -Q1` writes them) give the same description for its first name;
//   the input itself as such a place is decoded without fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_quick_dump.h"

namespace {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)terminal::quick_dump_entry(bytes, "xterm");
    if (bytes.size() > terminal::largest_terminfo_entry) bytes.resize(terminal::largest_terminfo_entry);
    const std::optional<terminal::TerminfoEntry> entry = terminal::parse_terminfo_entry(bytes);
    if (!entry) return 0;
    check(size >= 12, "a description with a whole header");
    check((data[0] == 0x1a && data[1] == 0x01) || (data[0] == 0x1e && data[1] == 0x02), "a magic number");
    check(entry->bytes == bytes, "the bytes kept as they were");
    const char* const begin = entry->bytes.data();
    const char* const table_end = begin + entry->table + entry->table_size;
    check(entry->table + entry->table_size <= entry->bytes.size(), "the table inside the bytes");
    for (int index = -2; index < 60; ++index) {
        (void)terminal::terminfo_flag(*entry, index);
        check(terminal::terminfo_number(*entry, index) >= -1, "numbers not below -1");
    }
    for (int index = -2; index < 420; ++index) {
        const std::optional<std::string_view> value = terminal::terminfo_string(*entry, index);
        if (!value) continue;
        check(value->data() >= begin + entry->table && value->data() + value->size() < table_end,
              "a string and its NUL inside the table");
        check(value->find('\0') == std::string_view::npos, "a string without a NUL");
        check(value->data()[value->size()] == '\0', "a string ending at its NUL");
    }
    const std::string_view names = terminal::terminfo_names(*entry);
    const std::string_view first_name = names.substr(0, names.find('|'));
    std::string written = "hex:";
    for (char c : bytes) {
        const char* digits = "0123456789ABCDEF";
        written += digits[static_cast<unsigned char>(c) >> 4];
        written += digits[static_cast<unsigned char>(c) & 15];
    }
    const std::optional<terminal::TerminfoEntry> again = terminal::quick_dump_entry(written, first_name);
    check(again && again->bytes == bytes, "the description written out in hexadecimal reads the same");
    return 0;
}
