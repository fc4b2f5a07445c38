#include "terminal/terminfo_quick_dump.h"

namespace terminal {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// RFC 4648's base64 in either alphabet, '=' as padding (64); -1 for others.
int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
    if (c >= '0' && c <= '9') return 52 + (c - '0');
    if (c == '-' || c == '+') return 62;
    if (c == '_' || c == '/') return 63;
    if (c == '=') return 64;
    return -1;
}

// The bytes, decoded as the library decodes them; nothing where a character
// is not of the alphabet or the bytes would outgrow a description.
std::optional<std::string> decode_hex(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const int high = hex_digit(text[at]);
        const int low = at + 1 < text.size() ? hex_digit(text[at + 1]) : -1;
        if (high < 0 || low < 0 || bytes.size() >= largest_terminfo_entry) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

std::optional<std::string> decode_base64(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        int digits[4];
        int count = 3;  // bytes the group gives: one fewer for each '='
        for (int k = 0; k < 4; ++k) {
            const std::size_t here = at + static_cast<std::size_t>(k);
            digits[k] = here < text.size() ? base64_digit(text[here]) : -1;
            if (digits[k] < 0) return std::nullopt;
            if (digits[k] == 64) --count;
        }
        if (count < 0 || static_cast<std::size_t>(count) + bytes.size() >= largest_terminfo_entry) return std::nullopt;
        bytes += static_cast<char>((digits[0] << 2 | digits[1] >> 4) & 0xff);
        if (digits[2] < 64) {
            bytes += static_cast<char>((digits[1] << 4 | digits[2] >> 2) & 0xff);
            if (digits[3] < 64) bytes += static_cast<char>((digits[2] << 6 | digits[3]) & 0xff);
        }
    }
    return bytes;
}

// Whether one of the '|'-separated names (the last is the description's
// long name) is `name`.
bool names_include(std::string_view names, std::string_view name) {
    for (;;) {
        const std::size_t bar = names.find('|');
        if (names.substr(0, bar) == name) return true;
        if (bar == std::string_view::npos) return false;
        names.remove_prefix(bar + 1);
    }
}

}  // namespace

bool is_quick_dump(std::string_view place) { return place.starts_with("hex:") || place.starts_with("b64:"); }

std::optional<TerminfoEntry> quick_dump_entry(std::string_view place, std::string_view name) {
    if (!is_quick_dump(place)) return std::nullopt;
    const std::string_view text = place.substr(4);
    std::optional<std::string> bytes = place.starts_with("hex:") ? decode_hex(text) : decode_base64(text);
    if (!bytes || bytes->empty()) return std::nullopt;
    std::optional<TerminfoEntry> entry = parse_terminfo_entry(std::move(*bytes));
    if (!entry || !names_include(terminfo_names(*entry), name)) return std::nullopt;
    return entry;
}

}  // namespace terminal
