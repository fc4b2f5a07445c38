#pragma once
// A controlled launch: the main program starts the viewer with an argument that
// begins with "CTRL". The program then leaves out its title screen and leaves
// the screen to its caller, and the front end leaves the last frame on the
// terminal. Both ask here, so they cannot disagree; it lives with the PC because
// the front end knows nothing above it.

namespace pc {

// True when any argument after argument 0 begins with "CTRL" (in capitals:
// "CTRLX" counts, "ctrl" does not).
bool is_controlled_launch(int argc, char** argv);

}  // namespace pc
