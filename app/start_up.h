#pragma once

namespace app {

// Brings up every service in its fixed order, reads the command line into the
// LaunchMode and, on a direct launch, shows the title screen, probes for the
// mouse and waits for a key.
void start_up(int argc, char** argv);

}  // namespace app
