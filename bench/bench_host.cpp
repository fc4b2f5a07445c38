// The PC's host for the benchmarks: no terminal; a wait runs the step that the
// benchmark set, which feeds the next key.
#include "bench/bench_host.h"

#include <cstdio>
#include <cstdlib>

#include "pc/host.h"

namespace bench {
std::function<void()> on_wait;
}

namespace pc {

void host_poll_input() {}

void host_wait_for_input() {
    if (!bench::on_wait) {
        std::fprintf(stderr, "the program waits for input and the benchmark has none\n");
        std::abort();
    }
    bench::on_wait();
}

[[noreturn]] void host_end_process(int exit_code) { std::exit(exit_code); }

void host_write_stdout(const char*, size_t) {}

}  // namespace pc
