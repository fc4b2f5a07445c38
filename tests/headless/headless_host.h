#pragma once
// The PC run without a terminal, for tests: keys and mouse releases are pushed
// straight into the PC, the screen is read from video memory, the end of the
// process and an endless wait become exceptions that the test catches.
#include <cstddef>
#include <functional>
#include <string>

namespace headless {

// Thrown where the process would end.
struct ProcessEnded {
    int exit_code;
};
// Thrown where the program waits for input and the test has nothing more to give.
struct InputExhausted {};

// The next time the program waits for input, run this step (in order of adding).
// A step pushes input, looks at the screen, or both. A step still waiting when
// the test ends fails it (machine.h).
void on_next_wait(std::function<void()> step);
// Times the program has waited so far.
int waits();

// Input that arrives while the program works rather than while it sleeps: the
// step runs at the program's polls-th look for input from now (1: the next), or
// at its next wait if it sleeps before that, since input wakes a sleeping
// program. Such a wait runs no on_next_wait step.
void on_poll(int polls, std::function<void()> step);

// Runs the program code; the exit code when it ended the process, or -1 when it
// returned. InputExhausted passes through.
int exit_code_of(const std::function<void()>& code);

// What the program wrote to standard output.
const std::string& standard_output();

// Steps added and not yet run.
size_t steps_left();
// No steps, no waits counted, nothing written: the host as a test finds it.
void reset_host();

// Shortcuts for pushing input.
void type(const std::string& keys);
void press_extended(unsigned char scan_code);
void click(int button, int column, int row);  // the mouse must be installed

}  // namespace headless
