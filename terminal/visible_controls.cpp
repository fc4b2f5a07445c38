/*
 * Copies the bytes in one pass and turns each control into a caret pair, with M- before it for the
 * C1 range; in UTF-8 mode a C1 control is the pair C2h 80h..9Fh, and both bytes go out as one M-
 * pair.
 */
#include "terminal/visible_controls.h"

namespace terminal {
namespace {

constexpr unsigned char bell = 0x07;
constexpr unsigned char line_end = 0x0A;
constexpr unsigned char del = 0x7F;
constexpr unsigned char c1_first = 0x80, c1_last = 0x9F;
constexpr unsigned char utf8_lead_of_c1 = 0xC2;

// ^@ for 00h, ^A for 01h ... ^_ for 1Fh, and ^? for 7Fh.
void append_caret(std::string& out, unsigned char c) {
    out += '^';
    // DEL alone does not follow c + 40h; 1Fh + 40h = 5Fh gives ^_.
    out += c == del ? '?' : static_cast<char>(c + 0x40);
}

}  // namespace

std::string visible_controls(const char* bytes, size_t count, bool utf8) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != bell && c != line_end) || c == del) {
            append_caret(out, c);
        } else if (utf8 && c == utf8_lead_of_c1 && i + 1 < count &&
                   static_cast<unsigned char>(bytes[i + 1]) >= c1_first &&
                   static_cast<unsigned char>(bytes[i + 1]) <= c1_last) {
            out += "M-";
            // The pre-increment consumes the second byte so it is not copied too: C2h 9Bh becomes
            // M-^[ (1Bh + 40h = 5Bh).
            append_caret(out, static_cast<unsigned char>(bytes[++i] - c1_first));
        } else if (!utf8 && c >= c1_first && c <= c1_last) {
            out += "M-";
            append_caret(out, static_cast<unsigned char>(c - c1_first));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace terminal
