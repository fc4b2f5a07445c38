// How PC attributes look on terminals with 16 colours, 8 colours and none.
#include "terminal/cell_look.h"

#include <gtest/gtest.h>

namespace {

using terminal::CellLook;
using terminal::DisplayKind;
using terminal::LookOptions;

// PC colour numbers put blue in bit 0 and red in bit 2, terminal colours the other way round, so
// those bits swap and bit 3 carries over: PC 1 becomes 4, PC 12 becomes 9.
TEST(CellLook, PcColourOrderBecomesTerminalOrder) {
    // black blue green cyan red magenta brown light-grey, then the bright ones
    const int terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(terminal::terminal_colour(pc), terminal[pc]) << pc;
}

// One attribute, the display it is shown on, and the look expected of it.
struct Case {
    const char* name;
    uint8_t attribute;
    LookOptions options;
    CellLook look;
};

// The second flag makes bit 7 blink instead of brightening the background; the third, set for the
// Linux console, shows a bright background through blink on a terminal of 8 colours.
constexpr LookOptions sixteen_bright{DisplayKind::colour16, false, false};
constexpr LookOptions sixteen_blink{DisplayKind::colour16, true, false};
constexpr LookOptions eight_bright{DisplayKind::colour8, false, false};
constexpr LookOptions linux_console{DisplayKind::colour8, false, true};
constexpr LookOptions mono{DisplayKind::monochrome, true, false};
constexpr LookOptions mono_bright{DisplayKind::monochrome, false, false};

//                       fg  bg  bold   blink  rev    under  hidden
const Case cases[] = {
    {"menu text", 0x17, sixteen_bright, {7, 4, false, false, false, false, false}},
    {"menu letters", 0x1F, sixteen_bright, {15, 4, false, false, false, false, false}},
    {"title bar: bit 7 is a bright background", 0x9E, sixteen_bright, {11, 12, false, false, false, false, false}},
    {"title bar while blinking", 0x9E, sixteen_blink, {11, 4, false, true, false, false, false}},
    {"search field", 0x78, sixteen_bright, {8, 7, false, false, false, false, false}},
    {"red on brown", 0x64, sixteen_bright, {1, 3, false, false, false, false, false}},
    {"8 colours: bright foreground is bold", 0x1F, eight_bright, {7, 4, true, false, false, false, false}},
    {"8 colours: bright background keeps its hue", 0x9E, eight_bright, {3, 4, true, false, false, false, false}},
    {"Linux console: bright background by blink", 0x9E, linux_console, {3, 4, true, true, false, false, false}},
    {"mono normal", 0x07, mono, {-1, -1, false, false, false, false, false}},
    {"mono bold", 0x0F, mono, {-1, -1, true, false, false, false, false}},
    {"mono reverse", 0x70, mono, {-1, -1, false, false, true, false, false}},
    {"mono underline", 0x01, mono, {-1, -1, false, false, false, true, false}},
    {"mono nothing shown", 0x00, mono, {-1, -1, false, false, false, false, true}},
    {"mono blinking", 0x87, mono, {-1, -1, false, true, false, false, false}},
    {"mono bit 7 without blinking", 0x87, mono_bright, {-1, -1, false, false, false, false, false}},
};

// A worked case: 0x9E on 16 colours takes foreground 14 and background 9, which become 11 and 12;
// on 8 colours bit 3 of the foreground turns into bold and that of the background is dropped,
// leaving 3 on 4.
TEST(CellLook, AttributesOnEachKindOfDisplay) {
    for (const Case& c : cases) EXPECT_EQ(terminal::look_of(c.attribute, c.options), c.look) << c.name;
}

}  // namespace
