#include "terminal/input_decoder.h"

#include "pc/character_set.h"
#include "pc/keyboard.h"

// The encodings come from what xterm, VT220, rxvt, the Linux console and
// tmux/screen send: CSI and SS3 cursor keys, "CSI n ~" editing and function
// keys with xterm's ";modifier" parameter, rxvt's "$" (shift) and "^" (ctrl)
// finals, the Linux console's "CSI [ A".."E", Alt as an ESC prefix or as the
// 8th bit, and mouse reports in SGR 1006 and X10 form.

namespace terminal {
namespace {

constexpr uint8_t esc = 0x1B;
// Longer than any SS3 sequence: a run of digits without an end is dropped.
constexpr size_t longest_sequence = 16;

enum Modifier : uint8_t { no_mod = 0, shift_mod = 1, alt_mod = 2, ctrl_mod = 4 };

// The PC keys that terminals send as sequences, with the BIOS scan code for
// each modifier: plain, Shift, Ctrl, Alt.
enum class PcKey : uint8_t { none, up, down, left, right, home, end, page_up, page_down, insert, del,
                             f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12 };

uint8_t scan_code(PcKey key, uint8_t modifiers) {
    struct Codes { uint8_t plain, shift, ctrl, alt; };
    static constexpr Codes editing[] = {
        {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
        {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
        {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
        {0x53, 0x53, 0x93, 0xA3}};
    Codes c;
    if (key == PcKey::none) return 0;
    if (key <= PcKey::del) {
        c = editing[static_cast<int>(key) - static_cast<int>(PcKey::up)];
    } else if (key <= PcKey::f10) {
        auto n = static_cast<uint8_t>(static_cast<int>(key) - static_cast<int>(PcKey::f1));
        c = {static_cast<uint8_t>(0x3B + n), static_cast<uint8_t>(0x54 + n),
             static_cast<uint8_t>(0x5E + n), static_cast<uint8_t>(0x68 + n)};
    } else {
        c = key == PcKey::f11 ? Codes{0x85, 0x87, 0x89, 0x8B} : Codes{0x86, 0x88, 0x8A, 0x8C};
    }
    if (modifiers & alt_mod) return c.alt;
    if (modifiers & ctrl_mod) return c.ctrl;
    if (modifiers & shift_mod) return c.shift;
    return c.plain;
}

// Alt with a key of the main block: the scan code the BIOS gives, or 0.
uint8_t alt_scan_code(uint8_t c) {
    if (uint8_t letter = pc::alt_letter_scan_code(c)) return letter;
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
    switch (c) {
        case '0': return 0x81;
        case '-': return 0x82;
        case '=': return 0x83;
        case '[': return 0x1A;
        case ']': return 0x1B;
        case ';': return 0x27;
        case '\'': return 0x28;
        case '`': return 0x29;
        case '\\': return 0x2B;
        case ',': return 0x33;
        case '.': return 0x34;
        case '/': return 0x35;
        case 0x7F: case 0x08: return 0x0E;  // Alt-Backspace
        case 0x0D: return 0x1C;             // Alt-Enter
        case 0x09: return 0xA5;             // Alt-Tab
        default: return 0;
    }
}

void set_key(InputEvent& event, uint8_t code) { event = {InputKind::key, code, 0, 0, 0}; }

void set_extended(InputEvent& event, uint8_t scan) {
    if (scan != 0) event = {InputKind::extended_key, scan, 0, 0, 0};
}

// xterm's modifier parameter is 1 + the modifier bits.
uint8_t modifiers_of(int parameter) {
    return parameter >= 2 ? static_cast<uint8_t>((parameter - 1) & 7) : static_cast<uint8_t>(no_mod);
}

PcKey key_of_letter(uint8_t final) {
    switch (final) {
        case 'A': case 'a': return PcKey::up;
        case 'B': case 'b': return PcKey::down;
        case 'C': case 'c': return PcKey::right;
        case 'D': case 'd': return PcKey::left;
        case 'H': return PcKey::home;
        case 'F': return PcKey::end;
        case 'P': return PcKey::f1;
        case 'Q': return PcKey::f2;
        case 'R': return PcKey::f3;
        case 'S': return PcKey::f4;
        default: return PcKey::none;
    }
}

PcKey key_of_number(int n) {
    switch (n) {
        case 1: case 7: return PcKey::home;  // 7 and 8 are rxvt's
        case 4: case 8: return PcKey::end;
        case 2: return PcKey::insert;
        case 3: return PcKey::del;
        case 5: return PcKey::page_up;
        case 6: return PcKey::page_down;
        case 11: return PcKey::f1;
        case 12: return PcKey::f2;
        case 13: return PcKey::f3;
        case 14: return PcKey::f4;
        case 15: return PcKey::f5;
        case 17: return PcKey::f6;
        case 18: return PcKey::f7;
        case 19: return PcKey::f8;
        case 20: return PcKey::f9;
        case 21: return PcKey::f10;
        case 23: return PcKey::f11;
        case 24: return PcKey::f12;
        default: return PcKey::none;
    }
}

// rxvt sends Shift-F3..F10 as "CSI 25~".."CSI 34~".
uint8_t rxvt_shifted_function(int n) {
    static constexpr int numbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i)
        if (numbers[i] == n) return scan_code(static_cast<PcKey>(static_cast<int>(PcKey::f3) + i), shift_mod);
    return 0;
}

// Up to three numbers of "n;n;n" from bytes[from..to).
int read_numbers(const uint8_t* bytes, size_t from, size_t to, int (&numbers)[3]) {
    int n = 0;
    numbers[0] = numbers[1] = numbers[2] = 0;
    bool any = false;
    for (size_t i = from; i < to; ++i) {
        uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (n < 3 && numbers[n] < 10000) numbers[n] = numbers[n] * 10 + (b - '0');
            any = true;
        } else if (b == ';' || b == ':') {
            ++n;
            any = true;
        }
    }
    return any ? (n < 3 ? n + 1 : 3) : 0;
}

void mouse_report(const int (&n)[3], bool release, DecoderState& state, InputEvent& event) {
    int button = n[0];
    if (button & (32 | 64)) return;  // motion and the wheel are not button releases
    uint8_t bit = (button & 3) == 0 ? 1 : (button & 3) == 2 ? 2 : 0;
    if (!release) {
        state.buttons_down |= bit;
        return;
    }
    state.buttons_down &= static_cast<uint8_t>(~bit);
    if (bit) event = {InputKind::mouse_release, 0, bit, static_cast<uint16_t>(n[1] < 1 ? 1 : n[1]),
                      static_cast<uint16_t>(n[2] < 1 ? 1 : n[2])};
}

// X10: "CSI M" and three bytes, each 32 more than its value. A release says
// "button 3", meaning whichever was down.
void x10_mouse_report(const uint8_t* b, DecoderState& state, InputEvent& event) {
    int code = b[0] - 32;
    int n[3] = {code, b[1] - 32, b[2] - 32};
    if ((code & 3) != 3) {
        mouse_report(n, false, state, event);
        return;
    }
    if (code & (32 | 64)) return;
    uint8_t released = state.buttons_down & 3;
    state.buttons_down = 0;
    if (released) event = {InputKind::mouse_release, 0, released, static_cast<uint16_t>(n[1] < 1 ? 1 : n[1]),
                           static_cast<uint16_t>(n[2] < 1 ? 1 : n[2])};
}

// A complete CSI sequence bytes[0..end], its final byte at end.
void csi_event(const uint8_t* bytes, size_t end, DecoderState& state, InputEvent& event) {
    uint8_t final = bytes[end];
    if (bytes[2] == '<') {
        int n[3];
        if ((final == 'M' || final == 'm') && read_numbers(bytes, 3, end, n) == 3)
            mouse_report(n, final == 'm', state, event);
        return;
    }
    if (bytes[2] >= 0x3C && bytes[2] <= 0x3F) return;  // private replies we never asked for
    int n[3];
    int count = read_numbers(bytes, 2, end, n);
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        uint8_t mods = modifiers_of(count >= 2 ? n[1] : 0);
        if (final == '^') mods |= ctrl_mod;
        if (final == '$') mods |= shift_mod;
        if (final == '@') mods |= ctrl_mod | shift_mod;
        PcKey key = key_of_number(n[0]);
        set_extended(event, key != PcKey::none ? scan_code(key, mods) : rxvt_shifted_function(n[0]));
        return;
    }
    if (final == 'Z') return set_extended(event, 0x0F);  // Shift-Tab
    // A key with a modifier is "CSI 1 ; m letter"; other numbers are replies
    // (a cursor position report ends in R, as F3 does).
    if (count >= 2 && (n[0] != 1 || n[1] > 16)) return;
    uint8_t mods = modifiers_of(count >= 2 ? n[1] : 0);
    if (final >= 'a' && final <= 'd') mods |= shift_mod;  // rxvt's shifted arrows
    set_extended(event, scan_code(key_of_letter(final), mods));
}

// ESC [ ...: the bytes used, or 0 while incomplete.
size_t decode_csi(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state,
                  InputEvent& event) {
    if (count == 2) {
        if (timed_out) set_extended(event, alt_scan_code('['));
        return timed_out ? 2 : 0;
    }
    if (bytes[2] == '[') {  // the Linux console's F1..F5
        if (count < 4) return timed_out ? count : 0;
        if (bytes[3] >= 'A' && bytes[3] <= 'E')
            set_extended(event, static_cast<uint8_t>(0x3B + (bytes[3] - 'A')));
        return 4;
    }
    if (bytes[2] == 'M') {
        if (count < 6) return timed_out ? count : 0;
        x10_mouse_report(bytes + 3, state, event);
        return 6;
    }
    for (size_t i = 2; i < count; ++i) {
        uint8_t b = bytes[i];
        bool parameter = b >= 0x30 && b <= 0x3F;
        bool rxvt_shift = b == '$' && i > 2;
        if (!parameter && (rxvt_shift || (b >= 0x40 && b <= 0x7E))) {
            csi_event(bytes, i, state, event);
            return i + 1;
        }
        if (!parameter && !(b >= 0x20 && b <= 0x2F)) return i;  // broken off: drop what came
    }
    return timed_out ? count : 0;
}

// ESC O ...: SS3 cursor and function keys, and the application keypad.
size_t decode_ss3(const uint8_t* bytes, size_t count, bool timed_out, InputEvent& event) {
    size_t i = 2;
    while (i < count && i < longest_sequence && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i >= count) {
        if (timed_out && count == 2) set_extended(event, alt_scan_code('O'));
        return timed_out ? count : 0;
    }
    uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) {  // not a key after all: Alt-O, then whatever this is
        set_extended(event, alt_scan_code('O'));
        return 2;
    }
    int n[3];
    int numbers = read_numbers(bytes, 2, i, n);
    uint8_t mods = modifiers_of(numbers >= 2 ? n[1] : n[0]);
    static constexpr char keypad[] = "*+,-./0123456789";  // SS3 j..y
    if (final == 'M') {
        set_key(event, 0x0D);
    } else if (final >= 'j' && final <= 'y') {
        set_key(event, static_cast<uint8_t>(keypad[final - 'j']));
    } else if (final == 'X') {
        set_key(event, '=');
    } else {
        set_extended(event, scan_code(key_of_letter(final), mods));
    }
    return i + 1;
}

size_t decode_escape(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state,
                     InputEvent& event) {
    if (count == 1) {
        if (timed_out) set_key(event, esc);
        return timed_out ? 1 : 0;
    }
    uint8_t next = bytes[1];
    if (next == '[') return decode_csi(bytes, count, timed_out, state, event);
    if (next == 'O') return decode_ss3(bytes, count, timed_out, event);
    if (next == esc) {
        // rxvt sends Alt with a cursor key as ESC before the key's own sequence;
        // otherwise two ESCs are two presses of Esc.
        if (count == 2 && !timed_out) return 0;
        if (count > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
            size_t used = decode_escape(bytes + 1, count - 1, timed_out, state, event);
            if (used == 0) return 0;
            for (int k = static_cast<int>(PcKey::up);
                 event.kind == InputKind::extended_key && k <= static_cast<int>(PcKey::f12); ++k) {
                if (scan_code(static_cast<PcKey>(k), no_mod) != event.code) continue;
                event.code = scan_code(static_cast<PcKey>(k), alt_mod);
                break;
            }
            return used + 1;
        }
        set_key(event, esc);
        return 1;
    }
    if (next >= 0x80) return 1;  // Alt with a non-ASCII character: the character alone
    set_extended(event, alt_scan_code(next));
    return 2;
}

// Length of the UTF-8 sequence that begins with b, or 0 for a byte that cannot begin one.
size_t utf8_length(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

size_t decode_high_byte(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state,
                        InputEvent& event) {
    uint8_t b = bytes[0];
    size_t length = state.utf8 ? utf8_length(b) : 0;
    if (length != 0) {
        size_t present = 1;
        while (present < length && present < count && (bytes[present] & 0xC0) == 0x80) ++present;
        if (present == length) {
            char32_t cp = b & (0xFF >> (length + 1));
            for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
            int code = pc::code_of_glyph(cp);
            if (code > 0) set_key(event, static_cast<uint8_t>(code));
            return length;
        }
        if (present == count && !timed_out) return 0;  // the rest may still come
    }
    // Not a character: a terminal that sends Alt as the 8th bit.
    set_extended(event, alt_scan_code(b & 0x7F));
    return 1;
}

}  // namespace

size_t decode_input(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state,
                    InputEvent& event) {
    event = {};
    if (count == 0) return 0;
    uint8_t b = bytes[0];
    if (b == esc) return decode_escape(bytes, count, timed_out, state, event);
    if (b >= 0x80) return decode_high_byte(bytes, count, timed_out, state, event);
    if (b == 0x7F) {
        set_key(event, 0x08);  // Backspace sends DEL on most terminals
    } else if (b == 0x00) {
        set_extended(event, 0x03);  // Ctrl-@, as the BIOS gives it
    } else {
        set_key(event, b);
    }
    return 1;
}

}  // namespace terminal
