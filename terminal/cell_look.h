#pragma once
// How a PC attribute byte looks on a terminal that can show 16 colours, 8
// colours, or none (then it is a monochrome display).
#include <cstdint>

namespace terminal {

enum class DisplayKind : uint8_t { colour16, colour8, monochrome };

struct CellLook {
    int8_t fg;  // terminal colour number 0..15 (ANSI order), -1 for the default
    int8_t bg;
    bool bold;
    bool blink;
    bool reverse;
    bool underline;
    bool hidden;  // the cell shows as a blank (monochrome attributes that show nothing)

    bool operator==(const CellLook&) const = default;
};

struct LookOptions {
    DisplayKind kind;
    bool blinking;            // attribute bit 7 blinks (else it is a bright background)
    bool blink_is_bright_bg;  // the Linux console shows blinking cells on a bright background

    bool operator==(const LookOptions&) const = default;
};

// The terminal colour of a PC colour 0..15: the PC puts blue in bit 0 and red in
// bit 2, terminals the other way round.
int terminal_colour(int pc_colour);

CellLook look_of(uint8_t attribute, const LookOptions& options);

// The look as a number: equal looks, equal numbers (whether hidden aside).
inline uint16_t pen_number(const CellLook& look) {
    return static_cast<uint16_t>((look.fg + 1) | (look.bg + 1) << 5 | look.bold << 10 | look.blink << 11 |
                                 look.reverse << 12 | look.underline << 13);
}

// The looks of all 256 attributes, worked out once for a blink state rather
// than for every cell drawn.
struct LookTable {
    bool ready;
    LookOptions options;
    CellLook pen[256];         // the attributes the terminal writes the cell with (never hidden)
    uint16_t pen_number[256];  // of `pen`
    bool hidden[256];          // the cell shows as a blank whatever its character
    bool some_hidden;          // any of them: only on a monochrome display
};

// Fills the table unless it is for these options already.
void prepare_looks(LookTable& table, const LookOptions& options);

}  // namespace terminal
