#include "terminal/cell_look.h"

namespace terminal {

int terminal_colour(int pc_colour) {
    int swapped = (pc_colour & 0x0A) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
    return swapped;
}

namespace {

// The monochrome adapter: foreground 1 underlines, background 7 over
// foreground 0 is reverse video, foreground and background 0 show nothing,
// the intensity bit is bold.
inline CellLook monochrome_look(uint8_t attribute, bool blinking) {
    CellLook look{-1, -1, false, false, false, false, false};
    int fg = attribute & 0x07;
    int bg = (attribute >> 4) & 0x07;
    look.bold = (attribute & 0x08) != 0;
    look.blink = blinking && (attribute & 0x80) != 0;
    if (bg == 7 && fg == 0) {
        look.reverse = true;
    } else if (fg == 0) {
        look.hidden = true;
    } else if (fg == 1) {
        look.underline = true;
    }
    return look;
}

// look_of, built into the loop that fills the table for all 256 attributes
// at start, where a call for each would cost as much as the look itself.
[[gnu::always_inline]] inline CellLook look_of_attribute(uint8_t attribute, const LookOptions& options) {
    if (options.kind == DisplayKind::monochrome) return monochrome_look(attribute, options.blinking);
    CellLook look{0, 0, false, false, false, false, false};
    bool bit7 = (attribute & 0x80) != 0;
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    if (bit7 && options.blinking) {
        look.blink = true;
    } else if (bit7) {
        bg |= 8;
    }
    if (options.kind == DisplayKind::colour8) {
        // Eight colours: a bright foreground is the dark one in bold, which such
        // terminals show brighter; a bright background keeps its hue.
        look.bold = (fg & 8) != 0;
        fg &= 7;
        if (bg & 8) {
            if (options.blink_is_bright_bg) look.blink = true;
            bg &= 7;
        }
    }
    look.fg = static_cast<int8_t>(terminal_colour(fg));
    look.bg = static_cast<int8_t>(terminal_colour(bg));
    return look;
}

}  // namespace

CellLook look_of(uint8_t attribute, const LookOptions& options) { return look_of_attribute(attribute, options); }

void prepare_looks(LookTable& table, const LookOptions& options) {
    if (table.ready && table.options == options) return;
    table.some_hidden = false;
    for (int attribute = 0; attribute < 256; ++attribute) {
        CellLook look = look_of_attribute(static_cast<uint8_t>(attribute), options);
        table.hidden[attribute] = look.hidden;
        table.some_hidden = table.some_hidden || look.hidden;
        look.hidden = false;
        table.pen[attribute] = look;
        table.pen_number[attribute] = pen_number(look);
    }
    table.options = options;
    table.ready = true;
}

}  // namespace terminal
