#pragma once
// The one key script every terminal of the matrix runs: topic B, the pager's
// moves, the wheel, a keyword search and back to the menu. Each key is sent as
// the outer terminal sends it (libvterm's own keyboard and mouse), so tmux and
// screen translate them as they do for a user.
#include <string>
#include <vector>

#include "tests/terminal/emulator.h"

namespace key_script {

enum class Action { key, character, alt_character, wheel_down, wheel_up };

struct Step {
    std::string name;
    Action action;
    int key;             // a VTermKey, for Action::key
    char32_t character;  // for Action::character and Action::alt_character
    std::string shows;   // text the screen must hold after it, or empty
};

// The steps from the menu on; a direct launch starts with one key more, past
// the title screen. Every step changes the screen, so a step after which the
// screen is unchanged shows a key that was lost.
std::vector<Step> steps(bool controlled);

// The step that ends the viewer from the menu.
Step quit();

// The bytes the outer terminal sends for the step.
std::string bytes_of(emulator::Emulator& outer, const Step& step);

}  // namespace key_script
