#pragma once
// The configuration file, shared with the main program: a small sectioned text
// file whose SYSPATH, IMGPATH and TMPPATH sections name the directories that
// replace search slots 1, 2 and 3. Read once at start-up, before the display is
// set up.
#include <cstdint>

namespace files {

// At most this many bytes of the file are read.
constexpr uint16_t configuration_read_limit = 10240;

// Reads the file named by the first argument that begins with "@" (the rest of
// it), else "CONFIG.QNT", through the search directories, and fills slots 1..3
// as far as it names directories. Returns when the file is missing, empty or
// well formed; on a malformed line it prints "<bell><name> : error on line <n>"
// on standard output and ends the program through the orderly exit.
void read_configuration(int argc, char** argv);

// The tokens of the next line of text[0..end): their offsets go to tokens and
// each is ended in place by a NUL over the byte after it, so text needs one spare
// byte at text[end]. position is where the line begins and is moved past its line
// end. The number of tokens (0 for an empty line), or -1 when no line is left.
// A line of L bytes has at most (L + 1) / 2 tokens.
int16_t split_line(char* text, uint16_t& position, uint16_t end, uint16_t* tokens);

// a..z to A..Z in place, up to the terminating NUL; every other byte stays.
void upper_case(char* string);

}  // namespace files
