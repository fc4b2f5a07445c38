#pragma once
// terminfo's parameter language, filled in byte for byte as the terminfo
// library of ncurses (tiparm) does: %% %c %d %o %x %X %s with printf's flags,
// width and precision; %p1..%p9; the variables %P and %g; constants %'c' and
// %{nn}; %l; arithmetic, bit and logical operators; %i; %? %t %e %;. Its
// quirks are kept: %c writes a 0 as the byte 0200, and any other value whose
// low byte is 0 ends the string there (the library hands over a C string); a
// string that names no parameter pops them in order (termcap's way, at most
// two), and %i then writes the incremented first and second parameters over
// the two lowest places of the stack, which swaps them; division by zero
// gives 0; ints wrap.
//
// Only numbers are passed: a string operation (%s, %l) meets a number, which
// as a string is empty (on an empty stack, where the library would write
// outside its stack, it meets 0). The stack holds 20 numbers, as the
// library's: a push beyond them is lost, a pop from an empty stack gives 0.
// Nothing is read outside the capability, and the filled-in string is at most
// `longest_filled_capability` bytes (printf's widths could make it
// megabytes): one that would be longer is given as empty, as a capability
// that cannot be filled in.
#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

constexpr std::size_t longest_filled_capability = 65536;

// The variables A to Z, which keep their values from one filling to the next
// for as long as the description is loaded (the library keeps them with the
// loaded description); a to z start at 0 in each filling.
struct TerminfoStaticVariables {
    int values[26] = {};
};

// The capability with parameters p1 and p2 (the others 0) filled in.
std::string fill_terminfo_parameters(std::string_view capability, int p1, int p2,
                                     TerminfoStaticVariables& static_variables);

}  // namespace terminal
