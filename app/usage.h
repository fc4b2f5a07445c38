#pragma once
// --help and --version, the two arguments a Linux user tries first. Either one,
// given alone, is answered on standard output before the terminal is touched;
// every other argument goes to the viewer, which passes over what it does not know.
#include <string>

namespace app {

// The text that answers the arguments: the usage, the version line, or an
// empty string when they ask for neither.
std::string usage_or_version_text(int argc, char** argv);

}  // namespace app
