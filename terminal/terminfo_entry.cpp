#include "terminal/terminfo_entry.h"

#include <cstdint>

namespace terminal {
namespace {

// The magic numbers of the two formats, little-endian as everything in them.
constexpr int legacy_magic = 0432;
constexpr int wide_number_magic = 01036;

// How many standard capabilities of each kind the library knows; a
// description that claims more is no description to it.
constexpr int standard_booleans = 44, standard_numbers = 39, standard_strings = 414;

// The offsets of the string table are 16 bits; the legacy format was kept to
// a page, the newer one may fill what they reach. The library refuses a
// description with more string offsets than would fit in that size.
constexpr int legacy_entry_limit = 4096;
constexpr int wide_number_entry_limit = 32768;

int signed_16(const std::string& bytes, std::size_t at) {
    const auto low = static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

int signed_32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<TerminfoEntry> parse_terminfo_entry(std::string bytes) {
    constexpr std::size_t header_size = 12;
    if (bytes.size() < header_size) return std::nullopt;
    TerminfoEntry entry;
    const int magic = signed_16(bytes, 0);
    if (magic != legacy_magic && magic != wide_number_magic) return std::nullopt;
    entry.number_width = magic == wide_number_magic ? 4 : 2;
    const int names_size = signed_16(bytes, 2);
    entry.boolean_count = signed_16(bytes, 4);
    entry.number_count = signed_16(bytes, 6);
    entry.string_count = signed_16(bytes, 8);
    const int table_size = signed_16(bytes, 10);
    if (names_size < 0 || entry.boolean_count < 0 || entry.number_count < 0 || entry.string_count < 0 ||
        table_size < 0 || entry.boolean_count > standard_booleans || entry.number_count > standard_numbers ||
        entry.string_count > standard_strings)
        return std::nullopt;
    const int entry_limit = magic == wide_number_magic ? wide_number_entry_limit : legacy_entry_limit;
    if (entry.string_count * 2 >= entry_limit) return std::nullopt;

    // Names, booleans, a byte to bring the numbers to an even offset, numbers,
    // string offsets, the string table: each must lie wholly inside the bytes.
    // The sizes are at most 32767 each, so the sums cannot overflow.
    std::size_t at = header_size + static_cast<std::size_t>(names_size);
    entry.booleans = at;
    at += static_cast<std::size_t>(entry.boolean_count);
    if (at % 2 != 0) ++at;
    entry.numbers = at;
    at += static_cast<std::size_t>(entry.number_count) * entry.number_width;
    entry.strings = at;
    at += static_cast<std::size_t>(entry.string_count) * 2;
    entry.table = at;
    entry.table_size = static_cast<std::size_t>(table_size);
    at += entry.table_size;
    if (at > bytes.size()) return std::nullopt;
    entry.bytes = std::move(bytes);
    return entry;
}

std::string_view terminfo_names(const TerminfoEntry& entry) {
    constexpr std::size_t header_size = 12;
    const std::string_view names(entry.bytes.data() + header_size, entry.booleans - header_size);
    return names.substr(0, names.find('\0'));
}

bool terminfo_flag(const TerminfoEntry& entry, int index) {
    if (index < 0 || index >= entry.boolean_count) return false;
    // 1 is true; 0, the cancelled -2 and anything else the library counts
    // as false.
    return entry.bytes[entry.booleans + static_cast<std::size_t>(index)] == 1;
}

int terminfo_number(const TerminfoEntry& entry, int index) {
    if (index < 0 || index >= entry.number_count) return -1;
    const std::size_t at = entry.numbers + static_cast<std::size_t>(index) * entry.number_width;
    const int value = entry.number_width == 4 ? signed_32(entry.bytes, at) : signed_16(entry.bytes, at);
    return value < 0 ? -1 : value;  // -1 absent, -2 cancelled, others unused
}

std::optional<std::string_view> terminfo_string(const TerminfoEntry& entry, int index) {
    if (index < 0 || index >= entry.string_count) return std::nullopt;
    const int offset = signed_16(entry.bytes, entry.strings + static_cast<std::size_t>(index) * 2);
    // -1 absent, -2 cancelled; an offset outside the table, or a string that
    // runs to its end without its terminating NUL, the library ignores too.
    if (offset < 0 || static_cast<std::size_t>(offset) >= entry.table_size) return std::nullopt;
    const std::string_view table(entry.bytes.data() + entry.table, entry.table_size);
    const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
    if (end == std::string_view::npos) return std::nullopt;
    return table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

}  // namespace terminal
