#pragma once
// Other programs run by the tests (tmux, GNU screen and their commands), each
// with a deadline, so that a program that never ends fails a test instead of
// hanging it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace command {

// The environment every program here gets: the test's own with LANG and LC_ALL
// C.UTF-8, without the variables that would change the viewer's look (NO_COLOR,
// ESCDELAY, COLUMNS, LINES) or tell tmux and screen they run inside themselves
// (TMUX, STY); then the changes ("NAME=value" sets, "NAME" alone unsets).
void set_environment(const std::vector<std::string>& changes);

struct Result {
    int exit_code;       // 128 + signal when a signal ended it; -1 when it could not run or was killed at the deadline
    std::string output;  // standard output
};

// Runs the program (argv[0] a path) to its end, killed at the deadline.
Result run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
           int timeout_ms = 10000);

// Starts the program in the background; its pid.
pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
// Waits for it to end, killing it at the deadline.
void finish(pid_t pid, int timeout_ms = 5000);

}  // namespace command
