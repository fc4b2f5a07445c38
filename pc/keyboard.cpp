#include "pc/keyboard.h"

namespace pc {
namespace {
// A ring of key codes. The PC's buffer held 15 keys and beeped when full; a
// larger one keeps a pasted keyword whole. Codes beyond it are dropped.
constexpr unsigned capacity = 256;
struct KeyboardBuffer {
    uint8_t codes[capacity]{};
    unsigned head = 0;  // next code to take
    unsigned count = 0;
};
KeyboardBuffer keyboard;

void put(uint8_t code) {
    if (keyboard.count == capacity) return;
    keyboard.codes[(keyboard.head + keyboard.count) % capacity] = code;
    ++keyboard.count;
}
}  // namespace

void push_key(uint8_t code) { put(code); }

void push_extended_key(uint8_t scan_code) {
    if (keyboard.count + 2 > capacity) return;  // the pair goes in whole or not at all
    put(0);
    put(scan_code);
}

bool keyboard_empty() { return keyboard.count == 0; }

uint8_t pop_key() {
    if (keyboard.count == 0) return 0;
    uint8_t code = keyboard.codes[keyboard.head];
    keyboard.head = (keyboard.head + 1) % capacity;
    --keyboard.count;
    return code;
}

void reset_keyboard_for_tests() { keyboard = KeyboardBuffer{}; }

uint8_t alt_letter_scan_code(uint8_t letter) {
    // Scan codes of the letter keys, in the keyboard's rows.
    static constexpr uint8_t letter_scan[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (letter >= 'a' && letter <= 'z') return letter_scan[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return letter_scan[letter - 'A'];
    return 0;
}

}  // namespace pc
