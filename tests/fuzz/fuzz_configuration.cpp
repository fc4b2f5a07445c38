// The configuration reader on arbitrary file contents. Besides the sanitizers'
// checks (nothing written outside the arena, no undefined behaviour), every run
// is compared with a plain model of the file format written from its rules:
// the slots, the arena bytes used and the error line must agree.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/configuration.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/dos.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

struct Outcome {
    std::string slots[3];
    uint32_t arena_used = 0;
    std::string output;
    int exit_code = -1;  // -1: returned
};

[[noreturn]] void mismatch(const char* what, const std::string& expected, const std::string& got) {
    std::fprintf(stderr, "mismatch in %s\n  expected: %s\n  got:      %s\n", what, expected.c_str(),
                 got.c_str());
    std::abort();
}

bool is_separator(unsigned char c) { return c == ' ' || c == '\t'; }
bool is_line_end(unsigned char c) { return c == '\r' || c == '\n'; }

// The format as its rules state it, on whole strings.
Outcome model(const uint8_t* data, size_t size) {
    Outcome out;
    for (std::string& s : out.slots) s = ".\\";
    std::string text(reinterpret_cast<const char*>(data), size < 10240 ? size : 10240);
    size_t eof = text.find('\x1A');
    if (eof != std::string::npos) text.resize(eof);

    const char* keywords[] = {"DRIVE", "OPTION", "SYSPATH", "IMGPATH", "TMPPATH", "NOMSG", "IMGEXT"};
    int section = -1;
    int line_number = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t line_end = i;
        while (line_end < text.size() && !is_line_end(text[line_end])) ++line_end;
        std::string line = text.substr(i, line_end - i);
        i = line_end;
        if (i < text.size()) {
            ++i;
            if (i < text.size() && is_line_end(text[i])) ++i;
        }
        ++line_number;

        size_t start = 0;
        while (start < line.size() && is_separator(line[start])) ++start;
        if (start == line.size()) continue;
        size_t stop = start;
        while (stop < line.size() && !is_separator(line[stop])) ++stop;
        // What the program sees of a token is the string up to its first NUL.
        std::string first = line.substr(start, stop - start).c_str();
        for (char& c : first)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);

        if (line[start] == '$') {
            section = -1;
            for (int k = 0; k < 7 && section < 0; ++k)
                if (first.compare(1, std::strlen(keywords[k]), keywords[k]) == 0) section = k;
            if (section < 0) {
                out.output = "\aCONFIG.QNT : error on line " + std::to_string(line_number) + "\n\n";
                out.exit_code = 0;
                return out;
            }
        } else if (section < 0) {
            out.output = "\aCONFIG.QNT : error on line " + std::to_string(line_number) + "\n\n";
            out.exit_code = 0;
            return out;
        } else if (section >= 2 && section <= 4) {
            if (first.empty() || first.back() != '\\') first += '\\';
            out.slots[section - 2] = first;
            out.arena_used += static_cast<uint32_t>(first.size() + 1);
        }
    }
    return out;
}

files::MemoryArena arena_at_start;
std::string work_directory;
char program_path[] = "C:\\FUZZ\\QNTHELP.EXE";

uint32_t free_linear() {
    return files::memory_arena.free_paragraph * 16u + files::memory_arena.free_offset;
}

void remove_work_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(work_directory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file is written anew for every input: in memory where the host has a
    // memory file system, so that the disk does not set the pace.
    char in_memory[] = "/dev/shm/qnt_fuzz_config_XXXXXX";
    char on_disk[] = "/tmp/qnt_fuzz_config_XXXXXX";
    char* pattern = mkdtemp(in_memory) ? in_memory : mkdtemp(on_disk);
    if (!pattern || chdir(pattern) != 0) std::abort();
    work_directory = pattern;
    std::atexit(remove_work_directory);
    files::arena_allocate();
    arena_at_start = files::memory_arena;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    files::memory_arena = arena_at_start;
    // Stale bytes from the last run must not decide anything.
    std::memset(files::memory_arena.block, 0xA5, files::arena_size);
    char argument0[sizeof program_path];
    std::memcpy(argument0, program_path, sizeof program_path);
    char* argv[] = {argument0, nullptr};
    files::init_search_directories(argv);
    const char* slots_before[files::search_slot_count];
    std::memcpy(slots_before, files::search_directories.slots, sizeof slots_before);

    FILE* file = std::fopen("CONFIG.QNT", "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    fuzz::standard_output().clear();
    Outcome got;
    try {
        files::read_configuration(1, argv);
    } catch (const fuzz::ProcessEnded& end) {
        got.exit_code = end.exit_code;
    }
    // The end of the process would have released the file that an error left open.
    for (int16_t handle = 5; handle < 20; ++handle) pc::dos_close(handle);
    got.output = fuzz::standard_output();
    for (int i = 0; i < 3; ++i) got.slots[i] = files::search_directories.slots[i];
    got.arena_used = free_linear() - (arena_at_start.free_paragraph * 16u + arena_at_start.free_offset);

    Outcome expected = model(data, size);
    if (got.exit_code != expected.exit_code)
        mismatch("exit", std::to_string(expected.exit_code), std::to_string(got.exit_code));
    if (got.output != expected.output) mismatch("output", expected.output, got.output);
    for (int i = 0; i < 3; ++i)
        if (got.slots[i] != expected.slots[i]) mismatch("slot", expected.slots[i], got.slots[i]);
    if (got.arena_used != expected.arena_used)
        mismatch("arena", std::to_string(expected.arena_used), std::to_string(got.arena_used));
    for (int i = 3; i < files::search_slot_count; ++i)
        if (files::search_directories.slots[i] != slots_before[i]) mismatch("slots 4..6", "", "");
    // Each configured slot lies inside the part of the arena handed out.
    const uint8_t* used_end = files::memory_arena.block + (free_linear() - arena_at_start.free_offset);
    for (int i = 0; i < 3; ++i) {
        auto* s = reinterpret_cast<const uint8_t*>(files::search_directories.slots[i]);
        if (s == reinterpret_cast<const uint8_t*>(slots_before[i])) continue;
        if (s < files::memory_arena.block || s + got.slots[i].size() >= used_end)
            mismatch("slot place", "inside the arena", "outside");
    }
    return 0;
}
