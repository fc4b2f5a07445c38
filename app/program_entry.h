#pragma once

namespace app {

// The program: start-up, the main menu, then the orderly exit. Never returns.
[[noreturn]] void program_entry(int argc, char** argv);

}  // namespace app
