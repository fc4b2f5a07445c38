// terminfo's parameter language on arbitrary capability strings and
// parameters. Besides the sanitizers' checks (no read outside the string, no
// arithmetic that is undefined):
// - the filled-in string is at most longest_filled_capability bytes and has
//   no NUL in it;
// - where the plain filler takes the string (%i, %p1%d, %p2%d and text
//   only), it gives what the interpreter gives;
// - the static variables carry on: filling in the same string twice with
//   them as the first filling left them is as deterministic as the first.
//
// Input: four bytes of p1 and four of p2 (little-endian), then the capability,
// up to a NUL.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/plain_parameters.h"
#include "terminal/terminfo_parameters.h"

namespace {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        std::abort();
    }
}

int read_int(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | bytes[k];
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const int p1 = read_int(data), p2 = read_int(data + 4);
    // A capability is a C string: it ends at its first NUL, if it has one.
    std::string capability(reinterpret_cast<const char*>(data + 8), size - 8);
    capability.resize(std::strlen(capability.c_str()));

    terminal::TerminfoStaticVariables variables;
    const std::string filled = terminal::fill_terminfo_parameters(capability, p1, p2, variables);
    check(filled.size() <= terminal::longest_filled_capability, "the filled-in string is bounded");
    check(filled.find('\0') == std::string::npos, "no NUL in the filled-in string");

    std::string plain;
    if (terminal::fill_plain_parameters(capability, p1, p2, plain)) {
        terminal::TerminfoStaticVariables fresh;
        check(plain == terminal::fill_terminfo_parameters(capability, p1, p2, fresh),
              "the plain filler agrees with the interpreter");
    }

    terminal::TerminfoStaticVariables first = variables, second = variables;
    check(terminal::fill_terminfo_parameters(capability, p1, p2, first) ==
                  terminal::fill_terminfo_parameters(capability, p1, p2, second) &&
              std::memcmp(first.values, second.values, sizeof first.values) == 0,
          "the same string and variables fill in the same");
    return 0;
}
