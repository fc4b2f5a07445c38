// A small program on the emulated PC for the front end's own tests: what the
// viewer's screens do not show (every glyph and attribute, the exact key codes,
// the bell, a crash, an end before the screen is taken).
//   terminal_driver glyphs|keys|mouse|bell|print|crash [CTRL]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "terminal/terminal.h"

namespace {

// Row and column count from 1, and each byte of text fills one cell: column 1 of row 25 is cell
// 1920.
void write_at(int column, int row, const std::string& text, uint8_t attribute = 0x07) {
    for (size_t i = 0; i < text.size(); ++i)
        pc::poke_cell(pc::colour_segment, static_cast<unsigned>((row - 1) * 80 + column - 1 + static_cast<int>(i)),
                      static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(text[i])));
}

// The text is padded or cut to exactly 80 columns, so a shorter line clears whatever a longer
// earlier line left.
void line_at(int row, const std::string& text) { write_at(1, row, (text + std::string(80, ' ')).substr(0, 80)); }

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

void end_program() { pc::dos_exit(0); }

}  // namespace

int main(int argc, char** argv) {
    terminal::attach(argc, argv);
    pc::dos_set_break_hook(end_program);
    const std::string mode = argc > 1 ? argv[1] : "keys";
    // This mode writes and exits before video memory is touched at all.
    if (mode == "print") {
        const char line[] = "driver: stopped before the screen\n";
        pc::dos_write_stdout(line, sizeof line - 1);
        pc::dos_exit(0);
    }
    pc::video_bios_set_blink(0);
    // Each of the 80x25 cells becomes a space with attribute 07h.
    for (unsigned i = 0; i < 2000; ++i) pc::poke_cell(pc::colour_segment, i, 0x0720);
    if (mode == "glyphs") {
        // Rows 1..4: the codes 00h..FFh; rows 6..9: attributes 00h..FFh on "x".
        for (unsigned code = 0; code < 256; ++code) {
            pc::poke_cell(pc::colour_segment, code, static_cast<uint16_t>(0x0700 | code));
            pc::poke_cell(pc::colour_segment, 400 + code, static_cast<uint16_t>(code << 8 | 'x'));
        }
    }
    if (mode == "mouse") {
        pc::mouse_reset();
        pc::mouse_show_cursor();
    }
    // The ready line is written only after the mode's setup, so its appearance shows the setup is
    // complete.
    line_at(25, "ready " + mode);
    std::string now;
    for (;;) {
        bool found = false;
        if (pc::console_key_waiting()) {
            found = true;
            uint8_t code = pc::console_read_key();
            if (code == 0x11) pc::dos_exit(0);  // Ctrl-Q
            if (mode == "crash" && code == '!') std::abort();
            if (mode == "bell" && code == 'b') pc::dos_write_stdout("\a", 1);
            // Keys are gathered as hex and moved to row 23 on '.', which itself is not recorded.
            // Typing a, b and then . shows "got: 61 62" on row 23 and leaves "now: " empty on row
            // 24.
            if (code == '.') {
                line_at(23, "got: " + now);
                now.clear();
            } else {
                now += (now.empty() ? "" : " ") + hex(code);
            }
            line_at(24, "now: " + now);
        }
        for (int button = 0; button < 2; ++button) {
            pc::MouseReleaseInfo info = pc::mouse_release_info(button);
            if (info.count == 0) continue;
            found = true;
            // Pixel positions become 1-based cells: x from 0 to cell_pixels-1 is column 1.
            const int column = info.x / pc::cell_pixels + 1, row = info.y / pc::cell_pixels + 1;
            line_at(22, std::string(button == 0 ? "left " : "right ") + std::to_string(column) + "," +
                            std::to_string(row) + " x" + std::to_string(info.count));
        }
        // The program idles only when a pass found neither a key nor a release.
        if (!found) pc::console_idle();
    }
}
