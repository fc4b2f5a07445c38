#pragma once
// What the help tests share: a screen set up as at start-up, the arena with the
// free paragraph moved one up, documents placed straight into it, and the pager
// driven by steps at its waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/memory_arena.h"
#include "help/help_document.h"
#include "help/pager.h"
#include "pc/bios.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/display_setup.h"
#include "screen/launch_mode.h"
#include "screen/screen_scheme.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/snapshot.h"

namespace help_test {

inline void set_up_screen(bool monochrome = false) {
    pc::write_bios_byte(pc::bios_video_mode, monochrome ? 7 : 3);
    screen::setup_display();
}

inline void set_up_arena() {
    files::arena_allocate();
    // As at the end of start-up: the document lies past everything stored before.
    files::memory_arena.free_paragraph = static_cast<uint16_t>(files::memory_arena.free_paragraph + 1);
}

inline void use_mouse() {
    pc::mouse_install(true);
    screen::launch_mode.mouse_in_use = 0xFF;
}

// The text at offset 0 of the free paragraph, indexed as the loader does.
inline void place_document(const std::string& text) {
    std::memcpy(files::arena_address(files::memory_arena.free_paragraph, 0), text.data(), text.size());
    help::index_help_document(static_cast<uint16_t>(text.size()));
}

// "line 000" for the shown line 0 and so on, after a first physical line that is
// never shown.
inline std::string line_name(int k) {
    char name[24];
    std::snprintf(name, sizeof name, "line %03d", k);
    return name;
}

inline std::string numbered_document(int lines) {
    std::string text = "FIRST PHYSICAL LINE";
    for (int k = 0; k < lines; ++k) text += "\r\n" + line_name(k);
    return text;
}

// The byte offset at which shown line k begins, from the table.
inline uint16_t offset_of_line(int k) { return help::line_entry(static_cast<uint16_t>(k)); }

// The line shown on a text row, read back from its first eight cells.
inline std::string row_start(int row) { return headless::text_at(1, row, 8); }

// A mark in a cell that only a redraw of the text area removes.
inline void mark_text_area() { pc::poke_cell(screen::screen_scheme.buffer_segment, 80 + 79, 0x4E2A); }
inline bool text_area_marked() { return headless::char_at(80, 2) == 0x2A && headless::attr_at(80, 2) == 0x4E; }

}  // namespace help_test

namespace help_test {

// A document from its shown lines, after a first physical line.
inline std::string document_of(const std::vector<std::string>& lines) {
    std::string text = "FIRST PHYSICAL LINE";
    for (const std::string& line : lines) text += "\r\n" + line;
    return text;
}

inline std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.push_back(line_name(k));
    return lines;
}

// Runs the pager; each step runs at one of its waits, in order, and after the last
// one Esc leaves it. The pager must return by itself.
inline void run_pager_with(uint16_t offset, uint16_t search_first,
                           const std::vector<std::function<void()>>& steps) {
    for (const auto& step : steps) headless::on_next_wait(step);
    headless::on_next_wait([] { headless::type("\x1b"); });
    EXPECT_EQ(headless::exit_code_of([&] { help::run_pager(offset, search_first); }), -1);
}

}  // namespace help_test
