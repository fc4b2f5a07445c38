// The pen the terminal writes with: colours and attributes, switched with as
// few bytes as the terminal allows.
#include "terminal/frame.h"

namespace terminal {

void set_pen(Frame& f, const CellLook& look) {
    FrameState& s = f.state;
    const Capabilities& caps = f.caps;
    const uint16_t number = pen_number(look);
    if (s.pen_known && s.pen_number == number) return;
    const CellLook& pen = s.pen;
    // Attributes can only be switched off all together.
    bool reset = !s.pen_known || (pen.bold && !look.bold) || (pen.blink && !look.blink) ||
                 (pen.reverse && !look.reverse) || (pen.underline && !look.underline) ||
                 (pen.fg >= 0 && look.fg < 0) || (pen.bg >= 0 && look.bg < 0);
    if (reset) {
        put(f, caps.sgr0);
        s.pen = default_pen;
    }
    if (look.bold && !pen.bold) put(f, caps.bold);
    if (look.blink && !pen.blink) put(f, caps.blink);
    if (look.reverse && !pen.reverse) put(f, caps.rev);
    if (look.underline && !pen.underline) put(f, caps.smul);
    if (look.fg >= 0 && look.fg != pen.fg) put(f, foreground(s.sequences, look.fg));
    if (look.bg >= 0 && look.bg != pen.bg) put(f, background(s.sequences, look.bg));
    s.pen = look;
    s.pen_number = number;
    s.pen_known = true;
}

void set_pen_of(Frame& f, uint8_t attribute) { set_pen(f, f.state.looks.pen[attribute]); }

bool can_erase(const Capabilities& caps, const CellLook& pen) {
    return (caps.bce || pen.bg < 0) && !pen.reverse && !pen.underline && !pen.blink;
}

}  // namespace terminal
