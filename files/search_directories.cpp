#include "files/search_directories.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "screen/message_box.h"

namespace files {

SearchDirectoryTable search_directories;

namespace {

const char current_directory[] = ".\\";
const char bare_name[] = "";

// Room for a prefix and a name, or for the failure message: 79 characters and
// the NUL.
constexpr size_t path_buffer_size = 80;

constexpr int16_t slot_alone_from = 10;  // a first_slot code from here on: that slot alone
const int16_t fallback_slots[] = {4, 5, 6};

// One attempt: the prefix of the slot before the name. A path that does not fit
// the buffer fails like an open of a missing file would.
bool try_slot(int16_t slot, const char* name, int16_t& handle, int16_t mode, char* path) {
    const char* prefix = search_directories.slots[slot - 1];
    if (!prefix) prefix = bare_name;
    const int length = std::snprintf(path, path_buffer_size, "%s%s", prefix, name);
    if (length < 0 || static_cast<size_t>(length) >= path_buffer_size) {
        if (mode == open_for_input || mode == open_for_output) handle = -1;
        return false;
    }
    return open_by_mode(path, handle, mode) != -1;
}

}  // namespace

void init_search_directories(char** argv) {
    for (int i = 0; i < search_slot_count - 1; ++i) search_directories.slots[i] = current_directory;
    search_directories.slots[5] = bare_name;

    char* program_path = argv ? argv[0] : nullptr;
    if (!program_path || program_path[0] == '\0') return;
    // Keep the directory, up to and with its last backslash. A backslash at the
    // very start is the root, not a directory to cut after.
    for (size_t i = std::strlen(program_path) - 1; i-- > 0;) {
        if (program_path[i] == '\\') {
            if (i > 0) program_path[i + 1] = '\0';
            break;
        }
    }
    search_directories.slots[4] = program_path;
}

int16_t open_in_search_directories(const char* name, int16_t& handle, int16_t mode,
                                   int16_t first_slot, int16_t report) {
    char path[path_buffer_size];
    const int16_t r = static_cast<int16_t>(first_slot % 10);
    if (r >= 1 && r <= search_slot_count) {
        if (try_slot(r, name, handle, mode, path)) return 0;
        if (first_slot < slot_alone_from)
            for (int16_t slot : fallback_slots)
                if (try_slot(slot, name, handle, mode, path)) return 0;
    }
    if (report) {
        // Cut to the buffer when the name is long; the box shows what fits.
        std::snprintf(path, sizeof path,
                      mode == open_for_input ? "Can not open input file %s" : "Can not open output file %s",
                      name);
        screen::message_text = path;
        screen::message_box(screen::quit_or_skip, screen::MSG_CALLER_TEXT, screen::no_error_code);
    }
    return 1;
}

void reset_search_directories_for_tests() { search_directories = SearchDirectoryTable{}; }

int16_t open_by_mode(const char* path, int16_t& handle, int16_t mode) {
    if (mode != open_for_input && mode != open_for_output) return -1;
    handle = pc::dos_open(path, mode);
    return handle;
}

}  // namespace files
