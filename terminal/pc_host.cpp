// The emulated PC's host on a real terminal: the one place where the PC's calls
// out (pc/host.h) meet the terminal front end. The tests, the fuzzers and the
// benchmarks each define these functions for themselves; CMakeLists.txt links
// every program with exactly one host (qnt_link_with_host).
#include "pc/host.h"

#include "terminal/front_end.h"

namespace pc {

void host_poll_input() { terminal::poll_terminal_input(); }

void host_wait_for_input() { terminal::wait_for_terminal_input(); }

void host_end_process(int exit_code) { terminal::end_on_terminal(exit_code); }

void host_write_stdout(const char* bytes, size_t count) { terminal::write_to_terminal_stdout(bytes, count); }

}  // namespace pc
