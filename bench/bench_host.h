#pragma once
#include <functional>

namespace bench {
// Runs whenever the program waits for input.
extern std::function<void()> on_wait;
}  // namespace bench
