#pragma once

namespace app {

// The main menu of twelve entries A..L: draws it whole on every pass, takes a
// choice by key or click and hands each topic to the pager. Returns when the user
// leaves the menu or the help document cannot be loaded.
void run_main_menu();

}  // namespace app
