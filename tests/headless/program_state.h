#pragma once
// The program's and the PC's module state back to its values at load, as a new
// process would have it: for hosts that run the program again and again in one
// process (the headless tests, the fuzz target of the whole viewer). The host's
// own state is the host's to reset.
namespace headless {

// Every module, layer by layer from the PC up; the files the PC opened are
// closed and its memory block given back.
void reset_program_state();

}  // namespace headless
