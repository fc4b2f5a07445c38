#include "files/configuration.h"

#include <cstdio>
#include <cstring>

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/dos.h"
#include "screen/orderly_exit.h"

namespace files {
namespace {

constexpr char carriage_return = 0x0D;
constexpr char line_feed = 0x0A;
constexpr char end_of_file = 0x1A;

// The section keywords in the order they are tried; a section line opens the
// first one that its token continues with.
constexpr const char* section_keywords[] = {"DRIVE",   "OPTION", "SYSPATH", "IMGPATH",
                                            "TMPPATH", "NOMSG",  "IMGEXT"};
constexpr int16_t section_count = sizeof section_keywords / sizeof section_keywords[0];
constexpr int16_t no_section = -1;
constexpr int16_t section_syspath = 2;  // SYSPATH, IMGPATH and TMPPATH follow each other
constexpr int16_t section_tmppath = 4;

bool is_line_end(char c) { return c == carriage_return || c == line_feed; }

// The first keyword that the text after the "$" begins with, or no_section.
int16_t section_of(const char* token) {
    for (int16_t i = 0; i < section_count; ++i)
        if (std::strncmp(token + 1, section_keywords[i], std::strlen(section_keywords[i])) == 0)
            return i;
    return no_section;
}

// The most bytes that may be read when `room` bytes lie from the scratch
// paragraph to the end of the block: the text, its spare byte, the rest of its
// last paragraph and a token array of (n + 1) / 2 entries must all fit. Start-up
// leaves far more room than the full read needs; the bound is there so that no
// order of calls can make the reader write past the block.
uint16_t read_count_for(uint32_t room) {
    uint32_t count = room >= 34 ? (room - 34) / 2 : 0;
    return static_cast<uint16_t>(count < configuration_read_limit ? count : configuration_read_limit);
}

// Copies a directory token, with a backslash added unless it ends in one, to
// the free position of the arena and makes the slot refer to it. text_start
// bounds the copy as well as the block's end: the strings grow towards the text
// that is still being read and must never reach it. A token that does not fit
// is not stored; with the arena laid out as at start-up, every one fits.
void store_directory(const char* token, int slot, const char* text_start) {
    size_t length = std::strlen(token);
    // An empty token (a NUL read from the file) has no last character, so it
    // gets its backslash like any other.
    bool has_backslash = length > 0 && token[length - 1] == '\\';
    size_t size = length + (has_backslash ? 1 : 2);
    uint32_t room = arena_room(memory_arena.free_paragraph, memory_arena.free_offset);
    char* place = reinterpret_cast<char*>(
        arena_address(memory_arena.free_paragraph, memory_arena.free_offset));
    if (room > 0 && place < text_start && static_cast<size_t>(text_start - place) < room)
        room = static_cast<uint32_t>(text_start - place);
    if (size > room) return;
    std::memcpy(place, token, length);
    if (!has_backslash) place[length++] = '\\';
    place[length] = '\0';
    search_directories.slots[slot] = place;
    arena_advance(static_cast<uint16_t>(size));
}

[[noreturn]] void report_error(const char* name, int16_t line) {
    char tail[40];
    int tail_length = std::snprintf(tail, sizeof tail, " : error on line %d\n\n", line);
    pc::dos_write_stdout("\a", 1);
    pc::dos_write_stdout(name, std::strlen(name));
    pc::dos_write_stdout(tail, static_cast<size_t>(tail_length));
    // The open file is released by the end of the process.
    screen::orderly_exit();
}

}  // namespace

void upper_case(char* string) {
    for (; *string; ++string)
        if (*string >= 'a' && *string <= 'z') *string = static_cast<char>(*string - 0x20);
}

int16_t split_line(char* text, uint16_t& position, uint16_t end, uint16_t* tokens) {
    uint16_t i = position;
    if (i >= end || text[i] == end_of_file) return -1;
    int16_t count = 0;
    bool in_token = false;
    for (;; ++i) {
        // The end of the data is tested first, so the spare byte after it is only
        // ever written, never read; what it would have held changes nothing.
        bool at_input_end = i >= end || text[i] == end_of_file;
        bool at_line_end = !at_input_end && is_line_end(text[i]);
        if (at_input_end || at_line_end || text[i] == ' ' || text[i] == '\t') {
            if (in_token) {
                text[i] = '\0';
                ++count;
                in_token = false;
            }
            if (at_line_end) {
                // A second CR or LF right after the first belongs to the same line end.
                position = static_cast<uint16_t>(i + 1 < end && is_line_end(text[i + 1]) ? i + 2 : i + 1);
                return count;
            }
            if (at_input_end) {
                position = end;
                return count;
            }
        } else if (!in_token) {
            tokens[count] = i;
            in_token = true;
        }
    }
}

void read_configuration(int argc, char** argv) {
    const char* name = "CONFIG.QNT";
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && argv[i][0] == '@') {
            name = argv[i] + 1;
            break;
        }
    }

    int16_t handle = -1;
    if (open_in_search_directories(name, handle, open_for_input, syspath_first, fail_silently) != 0)
        return;

    // The text is read where the scratch paragraph stands now; the directories
    // stored below move the scratch paragraph on, but not the text.
    uint16_t text_paragraph = memory_arena.scratch_paragraph;
    char* text = reinterpret_cast<char*>(arena_address(text_paragraph, 0));
    uint16_t limit = read_count_for(arena_room(text_paragraph, 0));
    // A read that fails outright is taken as an empty file.
    int32_t read = limit > 0 ? pc::dos_read(handle, reinterpret_cast<uint8_t*>(text), limit) : 0;
    if (read <= 0) {
        pc::dos_close(handle);
        return;
    }
    uint16_t n = static_cast<uint16_t>(read);

    // The token array begins in the paragraph after the one that holds the spare
    // byte, and is reused for every line.
    uint16_t* tokens = reinterpret_cast<uint16_t*>(
        arena_address(static_cast<uint16_t>(text_paragraph + n / 16 + 1), 0));
    uint16_t position = 0;
    int16_t section = no_section;
    int16_t line = 0;
    for (;;) {
        int16_t t = split_line(text, position, n, tokens);
        if (t < 0) break;
        ++line;
        if (t == 0) continue;
        char* first = text + tokens[0];
        if (first[0] == '$') {
            upper_case(first);
            section = section_of(first);
            if (section == no_section) report_error(name, line);
        } else if (section == no_section) {
            report_error(name, line);
        } else if (section >= section_syspath && section <= section_tmppath) {
            upper_case(first);
            store_directory(first, section - section_syspath, text);
        }
    }
    pc::dos_close(handle);
}

}  // namespace files
