#pragma once
// The PC run under a fuzzer: no terminal, no input, the end of the process an
// exception the target catches, standard output kept for one run at a time.
#include <string>

namespace fuzz {

// Thrown where the process would end.
struct ProcessEnded {
    int exit_code;
};

// What the program wrote to standard output since the last clear.
std::string& standard_output();

// What runs each time the program waits for input: it gives the program input
// or ends the run by an exception. Without one, a wait is a finding.
void set_wait_handler(void (*handler)());

}  // namespace fuzz
