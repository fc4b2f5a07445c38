#include "tests/fuzz/fuzz_host.h"

#include <cstdlib>

#include "pc/host.h"

namespace fuzz {

std::string& standard_output() {
    static std::string output;
    return output;
}

namespace {
void (*wait_handler)() = nullptr;
}

void set_wait_handler(void (*handler)()) { wait_handler = handler; }

}  // namespace fuzz

namespace pc {

void host_poll_input() {}

// Unless the target types, nothing ever is: code under a fuzzer that waits for
// input would wait for ever, which is a finding in itself.
void host_wait_for_input() {
    if (!fuzz::wait_handler) std::abort();
    fuzz::wait_handler();
}

void host_end_process(int exit_code) { throw fuzz::ProcessEnded{exit_code}; }

void host_write_stdout(const char* bytes, size_t count) { fuzz::standard_output().append(bytes, count); }

}  // namespace pc
