#include "app/title_screen.h"

#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace app {
namespace {

constexpr uint16_t colour_attr = 0x3F;  // white on cyan
constexpr uint16_t mono_attr = 0x07;

// One cyan panel with a blue shadow over most of the screen.
constexpr uint16_t panel_left = 10, panel_top = 5, panel_right = 70, panel_bottom = 21;
constexpr uint16_t panel_background = 3;  // cyan, for the title row and the body alike
constexpr uint16_t shadow_colour = 1;     // blue
constexpr uint16_t black = 0;

// Every line ends by column 70, inside the panel. The advice says which screen
// it is for: on this one any key goes on to the menu, and nothing else counts.
struct TitleLine {
    uint16_t column;
    uint16_t row;
    const char* text;
};
constexpr TitleLine product_line = {27, 7, "QUENTARA version 5.0"};
constexpr TitleLine title_lines[] = {
    {13, 9, "Help viewer - the manual of QUENTARA, topic by topic"},
    {15, 12, "This utility is part of QUENTARA version 5.0"},
    {15, 13, "and provides help for using the program."},
    {15, 14, "At the menu, choose a topic by its letter or a click."},
    {15, 15, "In a topic, Alt-S searches a keyword, Esc goes back."},
    {23, 19, "Press any key to go on to the menu"},
};

}  // namespace

void show_title_screen() {
    uint16_t attribute =
        screen::screen_scheme.display_mode == screen::monochrome_mode ? mono_attr : colour_attr;
    screen::clear_screen(black);
    screen::draw_panel(panel_left, panel_top, panel_right, panel_bottom, panel_background,
                       panel_background, shadow_colour);
    // The first write also makes the attribute the one of the writes after it.
    screen::write_text_attr(product_line.column, product_line.row, attribute, product_line.text);
    for (const TitleLine& line : title_lines) screen::write_text_at(line.column, line.row, line.text);
}

}  // namespace app
