#pragma once
// The terminal front end: runs the emulated PC on the user's terminal.

namespace terminal {

// Looks at the terminal and the environment and prepares the PC for them:
// colour or monochrome (BIOS video mode and EGA byte), whether a mouse can be
// reported, the signals, and whether the launch is controlled (an argument
// beginning with "CTRL"). Standard input or output that is not a terminal ends
// the process here with exit code 1. The terminal itself is left untouched
// until the program first looks for input, so a program that ends before that
// (a configuration error) leaves it exactly as it was.
void attach(int argc, char** argv);

}  // namespace terminal
