#pragma once
// Filling in the parameters of the plainest capability strings without the
// terminfo library's interpreter: those that only add one to both parameters
// (%i) and print them in decimal (%p1%d, %p2%d), as the cursor address, the
// cursor's moves, erasing and the scrolling region of ANSI terminals do. The
// interpreter costs hundreds of instructions a string, and a first screen
// fills in dozens of them.
#include <string>
#include <string_view>

namespace terminal {

// Sets `out` to the capability with p1 and p2 filled in, exactly as the
// terminfo library would, and returns true; returns false, leaving `out`
// unspecified, for a string that uses anything else of the parameter
// language or asks for padding ($<...>), which the library must fill in.
bool fill_plain_parameters(std::string_view capability, int p1, int p2, std::string& out);

// Writes `value` as printf's %d does at `to`, which has room for 11 bytes;
// where the digits end. The parameter language prints its plain %d so too.
char* put_decimal(char* to, int value);

}  // namespace terminal
