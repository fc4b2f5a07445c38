/*
 * Stands in for the PC host in headless tests. Each time the program waits for input, a step
 * queued by the test runs. Its end throws ProcessEnded, and its standard output is collected in a
 * string. on_next_wait steps run one per wait. on_poll steps count down on each poll and all run
 * at the next wait, ahead of any wait step. reset_host clears every queue and counter between
 * tests.
 */
#include "tests/headless/headless_host.h"

#include <deque>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace headless {
namespace {
std::deque<std::function<void()>> steps;
// Steps for on_poll, each with the looks for input still to come before it.
struct PollStep {
    int polls_to_go;
    std::function<void()> step;
};
std::deque<PollStep> poll_steps;
int wait_count = 0;
std::string output;

// Runs the poll steps that are due, or all of them; in order of adding.
void run_poll_steps(bool all) {
    // Due steps are moved out before any of them runs, so a step that adds poll steps does not
    // change the list being walked.
    std::deque<PollStep> due;
    for (auto it = poll_steps.begin(); it != poll_steps.end();) {
        // The count only goes down on a poll, so a step added with 0 polls passes 0 to -1 and
        // never comes due by polling; it runs only at the next wait.
        if (all || --it->polls_to_go == 0) {
            due.push_back(std::move(*it));
            it = poll_steps.erase(it);
        } else {
            ++it;
        }
    }
    for (PollStep& p : due) p.step();
}
}  // namespace

void on_next_wait(std::function<void()> step) { steps.push_back(std::move(step)); }
int waits() { return wait_count; }

void on_poll(int polls, std::function<void()> step) { poll_steps.push_back({polls, std::move(step)}); }

int exit_code_of(const std::function<void()>& code) {
    try {
        code();
    } catch (const ProcessEnded& end) {
        return end.exit_code;
    }
    // -1 when the code returns without ending the process.
    return -1;
}

const std::string& standard_output() { return output; }

size_t steps_left() { return steps.size() + poll_steps.size(); }

void reset_host() {
    steps.clear();
    poll_steps.clear();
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

void host_poll_input() { headless::run_poll_steps(false); }

void host_wait_for_input() {
    ++headless::wait_count;
    // Pending poll steps use up this wait, and no wait step is taken.
    if (!headless::poll_steps.empty()) {
        headless::run_poll_steps(true);
        return;
    }
    // With no step left, InputExhausted ends the run instead of waiting forever.
    if (headless::steps.empty()) throw headless::InputExhausted{};
    // The step is popped before it runs, so it can queue further steps for later waits.
    auto step = std::move(headless::steps.front());
    headless::steps.pop_front();
    step();
}

void host_end_process(int exit_code) { throw headless::ProcessEnded{exit_code}; }

void host_write_stdout(const char* bytes, size_t count) { headless::output.append(bytes, count); }

}  // namespace pc
