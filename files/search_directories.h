#pragma once
// Files are not opened by one fixed path: a name is tried behind a sequence of
// directory prefixes until an open succeeds.
#include <cstdint>

namespace files {

constexpr int search_slot_count = 6;

// Slots 1..6 (at index 0..5), each a NUL-terminated directory prefix that ends in a
// backslash, or the empty string for the bare name. The table does not own them.
struct SearchDirectoryTable {
    const char* slots[search_slot_count] = {};
};
extern SearchDirectoryTable search_directories;

constexpr int16_t open_for_input = 1;
constexpr int16_t open_for_output = 2;

// Fills the defaults and slot 5 from the program's path, argument 0 (which it may
// shorten in place).
void init_search_directories(char** argv);
// Every slot null, as at load, for tests that share one process.
void reset_search_directories_for_tests();

// Tries the slots first_slot % 10, 4, 5, 6 (first_slot of 10 or more: that slot
// alone). 0 when the file was opened (handle holds it), 1 when not (handle -1, or
// as the caller set it when no attempt was made). With report non-zero a failure
// is shown in the message box, whose Quit ends the program.
int16_t open_in_search_directories(const char* name, int16_t& handle, int16_t mode,
                                   int16_t first_slot, int16_t report);

// The first_slot of both callers: slot 1 (SYSPATH once configured), then the
// current directory, the program's directory and the bare name.
constexpr int16_t syspath_first = 1;
// open_in_search_directories's report.
constexpr int16_t fail_silently = 0;
constexpr int16_t report_failure = 1;

// Mode 1 reads, mode 2 writes (created or truncated); binary. The new handle or
// -1, also stored in handle; any other mode gives -1 and leaves handle alone.
int16_t open_by_mode(const char* path, int16_t& handle, int16_t mode);

}  // namespace files
