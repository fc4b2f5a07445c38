/*
 * Builds the one key script as a list of Steps and turns each Step into the bytes libvterm's
 * keyboard and mouse would send. Each step carries the text that must show after it, and the three
 * strings are what the menu, the pager's status bar and the search field show. bytes_of clears the
 * outer emulator's replies, lets libvterm write the step there, then takes them out.
 */
#include "tests/real_terminals/key_script.h"

#include <vterm_keycodes.h>

namespace key_script {
namespace {

const std::string menu_entry = "(A)  Keyword search";
const std::string status_bar = "ALT-S F3";
const std::string search_field = "Enter keyword : ";

// A key step leaves character at 0, and an empty shows checks no text.
Step key(const std::string& name, VTermKey k, const std::string& shows = "") {
    return Step{name, Action::key, k, 0, shows};
}

void repeat(std::vector<Step>& steps, int times, const std::string& name, VTermKey k) {
    // Names count from 1, "Down 1" to "Down 5", so each step's failure names it, and every one
    // expects the status bar.
    for (int i = 1; i <= times; ++i) steps.push_back(key(name + " " + std::to_string(i), k, status_bar));
}

}  // namespace

std::vector<Step> steps(bool controlled) {
    std::vector<Step> s;
    // Only a direct launch shows the title screen first, and a space leads past it to the menu.
    if (!controlled) s.push_back(Step{"past the title screen", Action::character, 0, U' ', menu_entry});
    s.push_back(Step{"topic B", Action::character, 0, U'b', status_bar});
    repeat(s, 5, "Down", VTERM_KEY_DOWN);
    repeat(s, 3, "Up", VTERM_KEY_UP);
    repeat(s, 2, "PgDn", VTERM_KEY_PAGEDOWN);
    s.push_back(key("End", VTERM_KEY_END, status_bar));
    repeat(s, 4, "Up after End", VTERM_KEY_UP);
    // Home and the wheel's way back lead to the document's first page.
    const std::string first_page = "Help document for version 5.0";
    s.push_back(key("Home", VTERM_KEY_HOME, first_page));
    s.push_back(Step{"wheel down", Action::wheel_down, 0, 0, status_bar});
    // The wheel down leaves the first page, so the wheel up must bring it back.
    s.push_back(Step{"wheel up", Action::wheel_up, 0, 0, first_page});
    s.push_back(Step{"Alt-S", Action::alt_character, 0, U's', search_field});
    const std::string keyword = "image";
    // One step per letter, each expecting the field to show the keyword so far: after "m", "Enter
    // keyword : im".
    for (size_t i = 0; i < keyword.size(); ++i)
        s.push_back(Step{"keyword " + keyword.substr(0, i + 1), Action::character, 0,
                         static_cast<char32_t>(keyword[i]), search_field + keyword.substr(0, i + 1)});
    s.push_back(key("Enter", VTERM_KEY_ENTER, status_bar));
    // VTERM_KEY_FUNCTION yields a plain number, so it is cast back to a VTermKey.
    s.push_back(key("F3", static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)), status_bar));
    s.push_back(key("Esc", VTERM_KEY_ESCAPE, menu_entry));
    return s;
}

// Its shows is empty, since the viewer ends and no screen is checked.
Step quit() { return Step{"L", Action::character, 0, U'l', ""}; }

std::string bytes_of(emulator::Emulator& outer, const Step& step) {
    // Cleared, so the result holds only this step's bytes.
    outer.replies.clear();
    switch (step.action) {
        case Action::key: vterm_keyboard_key(outer.vt, static_cast<VTermKey>(step.key), VTERM_MOD_NONE); break;
        case Action::character: vterm_keyboard_unichar(outer.vt, step.character, VTERM_MOD_NONE); break;
        case Action::alt_character: vterm_keyboard_unichar(outer.vt, step.character, VTERM_MOD_ALT); break;
        case Action::wheel_down:
        case Action::wheel_up:
            // The pointer over the page; libvterm's buttons 4 and 5 are the wheel.
            vterm_mouse_move(outer.vt, 9, 39, VTERM_MOD_NONE);
            vterm_mouse_button(outer.vt, step.action == Action::wheel_up ? 4 : 5, true, VTERM_MOD_NONE);
            break;
    }
    std::string bytes;
    // The swap moves the bytes out and leaves replies empty.
    bytes.swap(outer.replies);
    return bytes;
}

}  // namespace key_script
