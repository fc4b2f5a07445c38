#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/display_setup.h"
#include "tests/headless/snapshot.h"

using headless::attr_at;
using headless::text_at;

namespace {

// The texts that the viewer draws on the title screen, where they begin.
struct Placed {
    int column;
    int row;
    const char* text;
};
const Placed fixed_texts[] = {
    {27, 7, "QUENTARA version 5.0"},
    {15, 12, "This utility is part of QUENTARA version 5.0"},
    {15, 13, "and provides help for using the program."},
};

void expect_fixed_texts_in(uint8_t attribute) {
    for (const Placed& p : fixed_texts) {
        std::string text = p.text;
        EXPECT_EQ(text_at(p.column, p.row, static_cast<int>(text.size())), text);
        for (int i = 0; i < static_cast<int>(text.size()); ++i)
            EXPECT_EQ(attr_at(p.column + i, p.row), attribute) << p.text << " at " << i;
    }
}

// Nothing of the title texts may stand right of column 70, inside the panel's
// edge or past it.
void expect_nothing_past_column_70(uint8_t panel_edge_char) {
    for (int row = 6; row <= 20; ++row)
        for (int column = 71; column <= 80; ++column) {
            uint8_t c = headless::char_at(column, row);
            EXPECT_TRUE(c == ' ' || c == panel_edge_char || c == 0xDB || c == 0xDC)
                << "column " << column << " row " << row;
        }
}

}  // namespace

TEST(TitleScreen, ColourMatchesItsPicture) {
    screen::setup_display();
    app::show_title_screen();
    headless::expect_screen_matches("title_screen_colour");
    expect_fixed_texts_in(0x3F);
    expect_nothing_past_column_70(' ');
    // Drawn with the cursor hidden, and the mouse cursor not shown.
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::none);
    EXPECT_FALSE(pc::mouse_cursor_shown());
}

TEST(TitleScreen, MonochromeMatchesItsPicture) {
    pc::write_bios_byte(pc::bios_video_mode, 7);
    screen::setup_display();
    app::show_title_screen();
    headless::expect_screen_matches("title_screen_mono");
    expect_fixed_texts_in(0x07);
    expect_nothing_past_column_70(0xBA);
    // The double frame's top line is on row 5, the product line still on row 7.
    EXPECT_EQ(headless::char_at(9, 5), 0xC9);
    EXPECT_EQ(headless::char_at(71, 22), 0xBC);
}

TEST(TitleScreen, BrightBackgroundsStayOn) {
    screen::setup_display();
    app::show_title_screen();
    EXPECT_FALSE(pc::blink_enabled());
}
