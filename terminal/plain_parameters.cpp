#include "terminal/plain_parameters.h"

namespace terminal {

char* put_decimal(char* to, int value) {
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *to++ = '-';
    while (count > 0) *to++ = digits[--count];
    return to;
}

bool fill_plain_parameters(std::string_view capability, int p1, int p2, std::string& out) {
    // The filled-in string is made here and handed over at once. Each byte of
    // the capability gives at most the 11 of a number.
    char filled[256];
    if (capability.size() > sizeof filled / 11) return false;
    char* to = filled;
    int parameters[2] = {p1, p2};
    bool incremented = false;
    const char* const end = capability.data() + capability.size();
    for (const char* at = capability.data(); at < end; ++at) {
        if (*at == '$' && at + 1 < end && at[1] == '<') return false;  // padding
        if (*at != '%') {
            *to++ = *at;
            continue;
        }
        const std::string_view rest(at + 1, static_cast<size_t>(end - at - 1));
        if (rest.starts_with('%')) {
            *to++ = '%';
            at += 1;
        } else if (rest.starts_with('i') && !incremented) {
            // Once: the parameters count from 1 on the terminal. The largest
            // int wraps, as in the library.
            parameters[0] = static_cast<int>(static_cast<unsigned>(parameters[0]) + 1u);
            parameters[1] = static_cast<int>(static_cast<unsigned>(parameters[1]) + 1u);
            incremented = true;
            at += 1;
        } else if (rest.starts_with("p1%d") || rest.starts_with("p2%d")) {
            to = put_decimal(to, parameters[rest[1] - '1']);
            at += 4;
        } else {
            return false;
        }
    }
    out.assign(filled, static_cast<size_t>(to - filled));
    return true;
}

}  // namespace terminal
