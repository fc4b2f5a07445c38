/*
 * Wraps a libvterm terminal so tests can feed it a program's output and read back what a user
 * would see. open resets the Emulator and hands its address to libvterm as callback user data, so
 * property changes, bells and reply bytes land in its fields. After feed, the reading functions
 * query cells and the cursor. pc_attribute turns a cell's look back into a PC attribute byte, and
 * snapshot uses it to produce the golden-file text.
 */
#include "tests/terminal/emulator.h"

#include <cstdio>

#include "pc/character_set.h"
#include "tests/headless/golden_file.h"

namespace emulator {
namespace {

// Records only the alternate screen, cursor visibility and mouse mode; returning 1 tells libvterm
// the property was handled.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto& e = *static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) e.altscreen = value->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) e.cursor_visible = value->boolean;
    if (prop == VTERM_PROP_MOUSE) e.mouse = value->number;
    return 1;
}

int on_bell(void* user) {
    ++static_cast<Emulator*>(user)->bells;
    return 1;
}

// Gathers the bytes the terminal sends back, such as answers to queries, into replies for the
// tests to inspect.
void on_output(const char* bytes, size_t count, void* user) {
    static_cast<Emulator*>(user)->replies.append(bytes, count);
}

// Positional libvterm screen callbacks: only settermprop and bell are set, and the others stay
// null.
const VTermScreenCallbacks callbacks = {
    nullptr, nullptr, nullptr, on_termprop, on_bell, nullptr, nullptr, nullptr};


// ANSI colour number back to the PC's: red and blue trade places.
int pc_colour(int ansi) { return (ansi & 0x0A) | ((ansi & 1) << 2) | ((ansi & 4) >> 2); }

// A non-indexed (RGB) colour gives -1, which pc_attribute turns into 0xFF; a default colour gives
// if_default (7 for foreground, 0 for background).
int colour_index(const VTermColor& c, int if_default) {
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
    if (c.type & VTERM_COLOR_DEFAULT_MASK) return if_default;
    return c.indexed.idx;
}

}  // namespace

void open(Emulator& e, int rows, int columns) {
    // Clearing first drops the bells and replies of an earlier session; because &e is registered
    // below, e must stay at this address until close.
    e = Emulator{};
    e.rows = rows;
    e.columns = columns;
    e.cursor_visible = true;
    e.vt = vterm_new(rows, columns);
    vterm_set_utf8(e.vt, 1);
    vterm_output_set_callback(e.vt, on_output, &e);
    e.screen = vterm_obtain_screen(e.vt);
    vterm_screen_enable_altscreen(e.screen, 1);
    vterm_screen_set_callbacks(e.screen, &callbacks, &e);
    // The hard reset comes after the callbacks are set, so the property values it sets reach
    // on_termprop.
    vterm_screen_reset(e.screen, 1);
}

void close(Emulator& e) {
    if (e.vt) vterm_free(e.vt);
    e.vt = nullptr;
}

void feed(Emulator& e, const std::string& bytes) {
    if (!bytes.empty()) vterm_input_write(e.vt, bytes.data(), bytes.size());
    // The flush runs even with no input, so any buffered damage is applied before the screen is
    // read.
    vterm_screen_flush_damage(e.screen);
}

VTermScreenCell cell(const Emulator& e, int row, int column) {
    VTermScreenCell c{};
    vterm_screen_get_cell(e.screen, VTermPos{row, column}, &c);
    return c;
}

std::string row_text(const Emulator& e, int row) {
    std::string out;
    for (int column = 0; column < e.columns; ++column) {
        // Only the first code point of a cell is used, and zero marks a cell never written.
        uint32_t c = cell(e, row, column).chars[0];
        pc::append_utf8(out, c == 0 ? U' ' : static_cast<char32_t>(c));
    }
    return out;
}

VTermPos cursor(const Emulator& e) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(e.vt), &pos);
    return pos;
}

uint8_t pc_attribute(const VTermScreenCell& c, Colours colours) {
    if (colours == Colours::monochrome) {
        // Example: with reverse set, the foreground is 0 and the background is 7, giving 0x70;
        // with bold added it becomes 0x78.
        int fg = c.attrs.reverse ? 0 : c.attrs.underline ? 1 : 7;
        int bg = c.attrs.reverse ? 7 : 0;
        return static_cast<uint8_t>(fg | (c.attrs.bold ? 8 : 0) | bg << 4 | (c.attrs.blink ? 0x80 : 0));
    }
    int fg = colour_index(c.fg, 7), bg = colour_index(c.bg, 0);
    if (fg < 0 || bg < 0 || fg > 15 || bg > 15) return 0xFF;  // not a colour the PC has
    // Example: default foreground 7 and background 12 give pc_colour(7)=7 and pc_colour(4)=1, so
    // 0x07|0x10|0x80 = 0x97.
    return static_cast<uint8_t>(pc_colour(fg) | pc_colour(bg & 7) << 4 | (bg & 8 ? 0x80 : 0));
}

std::string snapshot(const Emulator& e, Colours colours) {
    std::string out;
    // The 25 glyph lines are followed by 25 attribute lines, each of 80 two-digit hex values.
    for (int row = 0; row < 25; ++row) out += row_text(e, row).append("\n");
    char hex[3];
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            std::snprintf(hex, sizeof hex, "%02X", pc_attribute(cell(e, row, column), colours));
            out += hex;
        }
        out += '\n';
    }
    return out;
}

std::string golden(const std::string& name) { return golden::read(name); }

}  // namespace emulator
