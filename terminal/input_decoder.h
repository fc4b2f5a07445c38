#pragma once
// What a terminal sends, turned into what the PC's keyboard and mouse driver
// would have seen. Pure: bytes and a little state in, one event out, so every
// encoding can be tested from a table of byte strings.
#include <cstddef>
#include <cstdint>

namespace terminal {

enum class InputKind : uint8_t { key, extended_key, mouse_release, wheel };

struct InputEvent {
    InputKind kind;
    uint8_t code;     // key: the character code 1..255; extended_key: the scan code 1..255
    uint8_t buttons;  // mouse_release: bit 0 the left button, bit 1 the right one
    int8_t notches;   // wheel: 1 turned toward the user (scroll down), -1 away from the user
    uint16_t column;  // mouse_release: the terminal cell, counted from 1
    uint16_t row;
};

struct DecoderState {
    bool utf8;             // typed characters arrive in UTF-8 (else high bytes are 8-bit meta)
    uint8_t buttons_down;  // X10 reports do not say which button went up, so keep track
};

enum class DecodeResult : uint8_t {
    accepted,    // the bytes used are the event
    dropped,     // the bytes used mean nothing to the PC: no event
    incomplete,  // the bytes may be the start of a longer sequence still on its way: none used
};

struct Decoded {
    DecodeResult result;
    size_t used;       // bytes taken from the start; 0 exactly when incomplete
    InputEvent event;  // set when accepted
};

// The longest escape sequence waited for, in bytes. No terminal sends a longer
// one, so a sequence still open at this length is dropped as far as it came.
// The decoder so never leaves more than longest_sequence + 1 bytes waiting
// (the one more is rxvt's ESC before a key's own sequence).
constexpr size_t longest_sequence = 64;

// Decodes the event at the start of bytes[0..count). Incomplete when the bytes
// are the beginning of a longer sequence that may still be on its way, or when
// there are none; once the wait for the rest has timed out (timed_out set) it
// always uses at least one byte of those there are, so a lone ESC becomes the
// Esc key.
Decoded decode_input(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state);

}  // namespace terminal
