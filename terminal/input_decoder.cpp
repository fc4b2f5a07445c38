#include "terminal/input_decoder.h"

#include "pc/character_set.h"
#include "pc/keyboard.h"

// The encodings come from what xterm, VT220, rxvt, the Linux console and
// tmux/screen send: CSI and SS3 cursor keys, "CSI n ~" editing and function
// keys with xterm's ";modifier" parameter, rxvt's "$" (shift) and "^" (ctrl)
// finals, the Linux console's "CSI [ A".."E", Alt as an ESC prefix or as the
// 8th bit, and mouse reports (button releases and wheel notches) in SGR 1006
// and X10 form.

namespace terminal {
namespace {

constexpr uint8_t esc = 0x1B;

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

Decoded incomplete() { return {DecodeResult::incomplete, 0, {}}; }

Decoded dropped(size_t used) { return {DecodeResult::dropped, used, {}}; }

Decoded key(size_t used, uint8_t code) {
    return {DecodeResult::accepted, used, {InputKind::key, code, 0, 0, 0, 0}};
}

// An extended key; dropped when the PC has no scan code for it (scan 0).
Decoded extended(size_t used, uint8_t scan) {
    if (scan == 0) return dropped(used);
    return {DecodeResult::accepted, used, {InputKind::extended_key, scan, 0, 0, 0, 0}};
}

Decoded button_release(size_t used, uint8_t buttons, int column, int row) {
    return {DecodeResult::accepted, used,
            {InputKind::mouse_release, 0, buttons, 0, static_cast<uint16_t>(column), static_cast<uint16_t>(row)}};
}

Decoded wheel(size_t used, int8_t notches) {
    return {DecodeResult::accepted, used, {InputKind::wheel, 0, 0, notches, 0, 0}};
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

// Up to three numbers of "n;n;n" from bytes[from..to). A number stops growing
// once it is past 65535, so that one too large for any cell or key stays too
// large instead of wrapping.
int read_numbers(const uint8_t* bytes, size_t from, size_t to, int (&numbers)[3]) {
    int n = 0;
    numbers[0] = numbers[1] = numbers[2] = 0;
    bool any = false;
    for (size_t i = from; i < to; ++i) {
        uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (n < 3 && numbers[n] <= 0xFFFF) numbers[n] = numbers[n] * 10 + (b - '0');
            any = true;
        } else if (b == ';' || b == ':') {
            ++n;
            any = true;
        }
    }
    return any ? (n < 3 ? n + 1 : 3) : 0;
}

// The parts of a mouse report's button code: Shift, Meta and Ctrl held (4, 8,
// 16) say nothing about the button; 32 marks motion, 64 the wheel (64 away
// from the user, 65 toward), 128 the buttons from 8 on.
constexpr int held_keys_bits = 4 | 8 | 16;
constexpr int wheel_away = 64, wheel_toward = 65;

// A report can only be placed in a window of at most 65535 cells a side (the
// largest a terminal can have). One beyond that, or at 0, comes from no real
// screen: it is dropped whole rather than cut to fit, which would make it a
// click on some other cell.
bool on_some_screen(int column, int row) { return column >= 1 && column <= 0xFFFF && row >= 1 && row <= 0xFFFF; }

// The PC's button for a report's low bits: 1 the left, 2 the right, 0 none
// (the middle button, or a release that does not say).
uint8_t pc_button(int button) { return button == 0 ? 1 : button == 2 ? 2 : 0; }

// SGR: "CSI < b ; x ; y M" for a press or a wheel notch, "... m" for a release.
Decoded sgr_mouse_report(const int (&n)[3], bool release, size_t used, DecoderState& state) {
    if (!on_some_screen(n[1], n[2])) return dropped(used);
    const int button = n[0] & ~held_keys_bits;
    if (button == wheel_away || button == wheel_toward) {
        // A notch is one report; a terminal that also reports the wheel going
        // "up" again must not count it twice.
        if (release) return dropped(used);
        return wheel(used, button == wheel_away ? -1 : 1);
    }
    if (button > 3) return dropped(used);  // motion, sideways wheels, the buttons from 8 on
    const uint8_t bit = pc_button(button);
    if (!release) {
        state.buttons_down |= bit;
        return dropped(used);
    }
    state.buttons_down &= static_cast<uint8_t>(~bit);
    return bit ? button_release(used, bit, n[1], n[2]) : dropped(used);
}

// X10 and normal tracking: "CSI M" and three bytes, each 32 more than its
// value. A release says "button 3", meaning whichever was down.
Decoded x10_mouse_report(const uint8_t* b, DecoderState& state) {
    constexpr size_t used = 6;
    const int code = b[0] - 32, column = b[1] - 32, row = b[2] - 32;
    // A cell beyond column or row 223 cannot be told in a byte; xterm then
    // sends 0, which is no cell either.
    if (code < 0 || !on_some_screen(column, row)) return dropped(used);
    const int button = code & ~held_keys_bits;
    if (button == wheel_away || button == wheel_toward) return wheel(used, button == wheel_away ? -1 : 1);
    if (button > 3) return dropped(used);  // motion and the other buttons
    if (button != 3) {
        state.buttons_down |= pc_button(button);
        return dropped(used);
    }
    const uint8_t released = state.buttons_down & 3;
    state.buttons_down = 0;
    return released ? button_release(used, released, column, row) : dropped(used);
}

// A complete CSI sequence bytes[0..end], its final byte at end.
Decoded csi_event(const uint8_t* bytes, size_t end, DecoderState& state) {
    const size_t used = end + 1;
    const uint8_t final = bytes[end];
    int n[3];
    if (bytes[2] == '<') {
        if ((final == 'M' || final == 'm') && read_numbers(bytes, 3, end, n) == 3)
            return sgr_mouse_report(n, final == 'm', used, state);
        return dropped(used);
    }
    if (bytes[2] >= 0x3C && bytes[2] <= 0x3F) return dropped(used);  // private replies we never asked for
    const int count = read_numbers(bytes, 2, end, n);
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        uint8_t mods = modifiers_of(count >= 2 ? n[1] : 0);
        if (final == '^') mods |= ctrl_mod;
        if (final == '$') mods |= shift_mod;
        if (final == '@') mods |= ctrl_mod | shift_mod;
        PcKey pc_key = key_of_number(n[0]);
        return extended(used, pc_key != PcKey::none ? scan_code(pc_key, mods) : rxvt_shifted_function(n[0]));
    }
    if (final == 'Z') return extended(used, 0x0F);  // Shift-Tab
    // A key with a modifier is "CSI 1 ; m letter"; other numbers are replies
    // (a cursor position report ends in R, as F3 does).
    if (count >= 2 && (n[0] != 1 || n[1] > 16)) return dropped(used);
    uint8_t mods = modifiers_of(count >= 2 ? n[1] : 0);
    if (final >= 'a' && final <= 'd') mods |= shift_mod;  // rxvt's shifted arrows
    return extended(used, scan_code(key_of_letter(final), mods));
}

// ESC [ ...
Decoded decode_csi(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state) {
    if (count == 2) return timed_out ? extended(2, alt_scan_code('[')) : incomplete();
    if (bytes[2] == '[') {  // the Linux console's F1..F5
        if (count < 4) return timed_out ? dropped(count) : incomplete();
        if (bytes[3] >= 'A' && bytes[3] <= 'E') return extended(4, static_cast<uint8_t>(0x3B + (bytes[3] - 'A')));
        return dropped(4);
    }
    if (bytes[2] == 'M') {
        if (count < 6) return timed_out ? dropped(count) : incomplete();
        return x10_mouse_report(bytes + 3, state);
    }
    for (size_t i = 2; i < count; ++i) {
        if (i == longest_sequence) return dropped(i);
        uint8_t b = bytes[i];
        bool parameter = b >= 0x30 && b <= 0x3F;
        bool rxvt_shift = b == '$' && i > 2;
        if (!parameter && (rxvt_shift || (b >= 0x40 && b <= 0x7E))) return csi_event(bytes, i, state);
        if (!parameter && !(b >= 0x20 && b <= 0x2F)) return dropped(i);  // broken off: drop what came
    }
    return timed_out ? dropped(count) : incomplete();
}

// ESC O ...: SS3 cursor and function keys, and the application keypad.
Decoded decode_ss3(const uint8_t* bytes, size_t count, bool timed_out) {
    for (size_t i = 2; i < count; ++i) {
        if (i == longest_sequence) return dropped(i);
        const uint8_t final = bytes[i];
        if ((final >= '0' && final <= '9') || final == ';') continue;
        if (final < 0x40 || final > 0x7E) return extended(2, alt_scan_code('O'));  // Alt-O, then whatever this is
        const size_t used = i + 1;
        int n[3];
        int numbers = read_numbers(bytes, 2, i, n);
        uint8_t mods = modifiers_of(numbers >= 2 ? n[1] : n[0]);
        static constexpr char keypad[] = "*+,-./0123456789";  // SS3 j..y
        if (final == 'M') return key(used, 0x0D);
        if (final >= 'j' && final <= 'y') return key(used, static_cast<uint8_t>(keypad[final - 'j']));
        if (final == 'X') return key(used, '=');
        return extended(used, scan_code(key_of_letter(final), mods));
    }
    if (!timed_out) return incomplete();
    return count == 2 ? extended(2, alt_scan_code('O')) : dropped(count);
}

// rxvt sends Alt with a cursor or function key as ESC before the key's own sequence.
Decoded with_alt(Decoded key_sequence) {
    if (key_sequence.result == DecodeResult::incomplete) return key_sequence;
    ++key_sequence.used;
    InputEvent& event = key_sequence.event;
    if (key_sequence.result != DecodeResult::accepted || event.kind != InputKind::extended_key) return key_sequence;
    for (int k = static_cast<int>(PcKey::up); k <= static_cast<int>(PcKey::f12); ++k) {
        if (scan_code(static_cast<PcKey>(k), no_mod) != event.code) continue;
        event.code = scan_code(static_cast<PcKey>(k), alt_mod);
        break;
    }
    return key_sequence;
}

Decoded decode_escape(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state) {
    if (count == 1) return timed_out ? key(1, esc) : incomplete();
    const uint8_t next = bytes[1];
    if (next == '[') return decode_csi(bytes, count, timed_out, state);
    if (next == 'O') return decode_ss3(bytes, count, timed_out);
    if (next == esc) {
        // Otherwise two ESCs are two presses of Esc.
        if (count == 2 && !timed_out) return incomplete();
        if (count > 2 && (bytes[2] == '[' || bytes[2] == 'O'))
            return with_alt(decode_escape(bytes + 1, count - 1, timed_out, state));
        return key(1, esc);
    }
    if (next >= 0x80) return dropped(1);  // Alt with a non-ASCII character: the character alone
    return extended(2, alt_scan_code(next));
}

// Length of the UTF-8 sequence that begins with b, or 0 for a byte that cannot begin one.
size_t utf8_length(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

Decoded decode_high_byte(const uint8_t* bytes, size_t count, bool timed_out, const DecoderState& state) {
    const uint8_t b = bytes[0];
    const size_t length = state.utf8 ? utf8_length(b) : 0;
    if (length != 0) {
        size_t present = 1;
        while (present < length && present < count && (bytes[present] & 0xC0) == 0x80) ++present;
        if (present == length) {
            char32_t cp = b & (0xFF >> (length + 1));
            for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
            const int code = pc::code_of_glyph(cp);
            return code > 0 ? key(length, static_cast<uint8_t>(code)) : dropped(length);
        }
        if (present == count && !timed_out) return incomplete();  // the rest may still come
    }
    // Not a character: a terminal that sends Alt as the 8th bit.
    return extended(1, alt_scan_code(b & 0x7F));
}

}  // namespace

Decoded decode_input(const uint8_t* bytes, size_t count, bool timed_out, DecoderState& state) {
    if (count == 0) return incomplete();
    const uint8_t b = bytes[0];
    if (b == esc) return decode_escape(bytes, count, timed_out, state);
    if (b >= 0x80) return decode_high_byte(bytes, count, timed_out, state);
    if (b == 0x7F) return key(1, 0x08);  // Backspace sends DEL on most terminals
    if (b == 0x00) return extended(1, 0x03);  // Ctrl-@, as the BIOS gives it
    return key(1, b);
}

}  // namespace terminal
