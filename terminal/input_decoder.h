#pragma once
// What a terminal sends, turned into what the PC's keyboard and mouse driver
// would have seen. Pure: bytes and a little state in, one event out, so every
// encoding can be tested from a table of byte strings.
#include <cstddef>
#include <cstdint>

namespace terminal {

enum class InputKind : uint8_t { nothing, key, extended_key, mouse_release };

struct InputEvent {
    InputKind kind;
    uint8_t code;     // key: the character code 1..255; extended_key: the scan code
    uint8_t buttons;  // mouse_release: bit 0 the left button, bit 1 the right one
    uint16_t column;  // mouse_release: the terminal cell, counted from 1
    uint16_t row;
};

struct DecoderState {
    bool utf8;             // typed characters arrive in UTF-8 (else high bytes are 8-bit meta)
    uint8_t buttons_down;  // X10 reports do not say which button went up, so keep track
};

// Decodes the event at the start of bytes[0..count). Returns how many bytes it
// used. Returns 0 when the bytes are the beginning of a longer sequence that may
// still be on its way; once the wait for the rest has timed out (timed_out set)
// it always uses at least one byte, so a lone ESC becomes the Esc key.
size_t decode_input(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state,
                    InputEvent& event);

}  // namespace terminal
