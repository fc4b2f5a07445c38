#include "terminal/visible_controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(const std::string& bytes, bool utf8 = true) {
    return terminal::visible_controls(bytes.data(), bytes.size(), utf8);
}

}  // namespace

TEST(VisibleControls, ControlCharactersInCaretNotationBellAndLineEndAsThey) {
    struct Case {
        std::string bytes, utf8, eight_bit;
    };
    const Case cases[] = {
        // A window title and a clear screen, hidden in a file name.
        {"\aA\x1b]0;owned\a\x1b[2J.CFG : error on line 1\n\n", "\aA^[]0;owned\a^[[2J.CFG : error on line 1\n\n",
         "\aA^[]0;owned\a^[[2J.CFG : error on line 1\n\n"},
        {std::string("\0\x01\x08\t\r\x1a\x1f ~\x7f", 10), "^@^A^H^I^M^Z^_ ~^?", "^@^A^H^I^M^Z^_ ~^?"},
        // The C1 controls: CSI is 9Bh, in UTF-8 C2h 9Bh.
        {"a\xc2\x9b" "2Jb", "aM-^[2Jb", "a\xc2M-^[2Jb"},
        {"\xc2\x80\xc2\x9f", "M-^@M-^_", "\xc2M-^@\xc2M-^_"},
        // Letters of other scripts pass, whatever their bytes: s with acute is
        // C5h 9Bh, e with acute C3h A9h, the no-break space C2h A0h.
        {"\xc5\x9b\xc3\xa9\xc2\xa0", "\xc5\x9b\xc3\xa9\xc2\xa0", "\xc5M-^[\xc3\xa9\xc2\xa0"},
        // A lead byte at the very end is left for the terminal, which shows no
        // control for it.
        {"x\xc2", "x\xc2", "x\xc2"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.bytes, true), c.utf8) << c.bytes;
        EXPECT_EQ(shown(c.bytes, false), c.eight_bit) << c.bytes;
    }
}
