#pragma once
// What the emulated PC needs from whoever runs it. Each host defines these
// functions: the terminal front end in the program (terminal/pc_host.cpp), the
// headless host of the tests (tests/headless), the fuzz host (tests/fuzz) and
// the bench host (bench/). CMakeLists.txt's qnt_link_with_host links a program
// with its one host.
#include <cstddef>

namespace pc {

// Take whatever input has arrived (keys, mouse releases, signals) without waiting.
void host_poll_input();
// Show the screen as it stands, then sleep until input or a signal arrives. Called
// only when a pass of the program found nothing to do.
void host_wait_for_input();
// Restore what was borrowed and end the process.
[[noreturn]] void host_end_process(int exit_code);
// Bytes for the process's standard output.
void host_write_stdout(const char* bytes, size_t count);

}  // namespace pc
