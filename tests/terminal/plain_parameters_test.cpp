#include <gtest/gtest.h>

#include <string>

#include "terminal/plain_parameters.h"

// The terminfo library's own interpreter, to hold the plain one to it. Declared
// here rather than through term.h, whose capability macros would replace names
// in the test framework.
extern "C" char* tiparm(const char*, ...);

namespace {

std::string by_the_library(const std::string& capability, int p1, int p2) {
    const char* filled = tiparm(capability.c_str(), p1, p2);
    return filled ? filled : "(none)";
}

}  // namespace

// The strings of the cursor, erasing and scrolling in the descriptions of
// xterm, the Linux console, VT100s, screen, tmux and rxvt, and made-up ones
// that use the same few operations otherwise.
TEST(PlainParameters, FillInExactlyAsTheTerminfoLibrary) {
    const std::string capabilities[] = {
        "\x1b[%i%p1%d;%p2%dH", "\x1b[%p1%dC", "\x1b[%p1%dX", "\x1b[%i%p1%d;%p2%dr", "\x1b[%p1%dL",
        "\x1b[%p1%dM", "\x1b[%p1%dT", "\x1b[%i%p2%d;%p1%dH", "%%%p1%d%%", "plain", "", "\x1b[%p2%d;%p1%dH%i",
        "%p1%d%p1%d%p2%d",
    };
    const int values[] = {0, 1, 8, 9, 10, 23, 24, 79, 99, 100, 254, 1000, -1, -12};
    for (const std::string& capability : capabilities) {
        for (int p1 : values) {
            for (int p2 : {0, 9, 79, -3}) {
                std::string plain = "left over";
                ASSERT_TRUE(terminal::fill_plain_parameters(capability, p1, p2, plain)) << capability;
                EXPECT_EQ(plain, by_the_library(capability, p1, p2)) << capability << " " << p1 << " " << p2;
            }
        }
    }
}

// Everything else of the language, and padding, is left to the library.
TEST(PlainParameters, LeaveEverythingElseToTheLibrary) {
    const std::string others[] = {
        "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",  // xterm-256color's colours
        "\x1b[%i%p1%d;%p2%dH$<5>",                                          // a VT100's padding
        "\x1b=%p1%' '%+%c%p2%' '%+%c",                                      // a character address
        "\x1b[%p1%02d", "%p3%d", "%p1%x", "%i%i%p1%d", "%", "abc%", "%p1%", "%p1%d%",
    };
    for (const std::string& capability : others) {
        std::string filled;
        EXPECT_FALSE(terminal::fill_plain_parameters(capability, 5, 7, filled)) << capability;
    }
}
