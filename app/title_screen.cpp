#include "app/title_screen.h"

#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace app {
namespace {

constexpr uint16_t colour_attr = 0x3F;  // white on cyan
constexpr uint16_t mono_attr = 0x07;

// Every line ends by column 70, inside the panel.
struct TitleLine {
    uint16_t column;
    uint16_t row;
    const char* text;
};
constexpr TitleLine title_lines[] = {
    {13, 9, "Help viewer - the manual of QUENTARA, topic by topic"},
    {15, 12, "This utility is part of QUENTARA version 5.0"},
    {15, 13, "and provides help for using the program."},
    {15, 14, "Choose a topic by its letter or with the mouse."},
    {15, 15, "Alt-S searches a keyword, Esc or a right click leaves."},
    {23, 19, "Press any key to continue"},
};

}  // namespace

void show_title_screen() {
    uint16_t attribute =
        screen::screen_scheme.display_mode == screen::monochrome_mode ? mono_attr : colour_attr;
    screen::clear_screen(0);
    screen::draw_panel(10, 5, 70, 21, 3, 3, 1);
    // The first write also makes the attribute the one of the writes after it.
    screen::write_text_attr(27, 7, attribute, "QUENTARA version 5.0");
    for (const TitleLine& line : title_lines) screen::write_text_at(line.column, line.row, line.text);
}

}  // namespace app
