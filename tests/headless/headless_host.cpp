#include "tests/headless/headless_host.h"

#include <deque>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace headless {
namespace {
std::deque<std::function<void()>> steps;
int wait_count = 0;
std::string output;
}  // namespace

void on_next_wait(std::function<void()> step) { steps.push_back(std::move(step)); }
int waits() { return wait_count; }

int exit_code_of(const std::function<void()>& code) {
    try {
        code();
    } catch (const ProcessEnded& end) {
        return end.exit_code;
    }
    return -1;
}

const std::string& standard_output() { return output; }

size_t steps_left() { return steps.size(); }

void reset_host() {
    steps.clear();
    wait_count = 0;
    output.clear();
}

void type(const std::string& keys) {
    for (unsigned char c : keys) pc::push_key(c);
}
void press_extended(unsigned char scan_code) { pc::push_extended_key(scan_code); }
void click(int button, int column, int row) { pc::mouse_record_release(button, column, row); }

}  // namespace headless

namespace pc {

void host_poll_input() {}

void host_wait_for_input() {
    ++headless::wait_count;
    if (headless::steps.empty()) throw headless::InputExhausted{};
    auto step = std::move(headless::steps.front());
    headless::steps.pop_front();
    step();
}

void host_end_process(int exit_code) { throw headless::ProcessEnded{exit_code}; }

void host_write_stdout(const char* bytes, size_t count) { headless::output.append(bytes, count); }

}  // namespace pc
