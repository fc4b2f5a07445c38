/*
 * Scans the arguments after the program name for a leading "CTRL".
 */
#include "pc/controlled_launch.h"

#include <cstring>

namespace pc {

bool is_controlled_launch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "CTRL", 4) == 0) return true;
    return false;
}

}  // namespace pc
