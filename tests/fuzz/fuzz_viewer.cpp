// The whole viewer on the headless PC: start-up with a configuration file, the
// title screen, the menu, the document loader, the pager, the keyword search and
// the message box, driven by any sequence of keys, mouse releases and breaks over
// any help document and configuration. Besides the sanitizers' checks, every
// time the program waits for input the arena, the loaded document and the
// search directories must be whole, the cursor on the screen and, while the
// pager asks, its status bar unharmed; every end must be the orderly one.
//
// The headless PC's screen is always 80 x 25: window sizes are the terminal
// front end's business (its own fuzz target and tests), so there are no resize
// events here.
//
// Input, all of it optional (what is missing counts as 0 or empty):
//   byte 0   launch: bit 0 CTRL, bit 1 MOUSE, bit 2 a mouse driver is loaded,
//            bit 3 a mouse is attached to it, bit 4 monochrome display,
//            bits 5-7 the configuration's name (see config_names)
//   byte 1   bits 0-2 the document's kind, bits 4-6 the configuration's kind:
//            0 bytes from the input, 1 generated lines, 2 none, 3 a directory,
//            4 a FIFO
//   bytes 2-3  document: byte count (kind 0) or line count (kind 1), low first
//   byte 4     document: bytes of the line pattern (kind 1)
//   bytes 5-6  configuration: byte count (kind 0) or directory lines (kind 1)
//   then the document's bytes or line pattern, the configuration's bytes, and
//   the events, handed over in batches: one batch at each wait.
//     FFh       ends a batch
//     00h s     an extended key with scan code s
//     F0h b c r a release of button b & 1 on column c % 80 + 1, row r % 25 + 1
//     F1h n     the wheel: (n & 7Fh) % 8 notches, up, or down when bit 7 is set
//     F2h       Ctrl-Break
//     any other byte: a character key with that code
// When the events are used up, each wait gets one Esc; Esc leaves every dialog,
// the pager, the title screen and the menu, so the program must end within a
// few of them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program_entry.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "help/help_document.h"
#include "help/keyword_search.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/dos_path.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/choice_input.h"
#include "screen/launch_mode.h"
#include "screen/message_box.h"
#include "screen/mouse.h"
#include "screen/orderly_exit.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/headless/program_state.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "does not hold: %s\n", what);
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) finding(what);
}

// The input, read from the front; what is missing reads as 0.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    std::string bytes(size_t count) {
        const size_t n = std::min(count, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

enum FileKind : uint8_t { from_input, generated, none, directory, fifo };

struct NameCase {
    const char* argument;  // on the command line, or null
    const char* file;      // the name the file is written under
};
const NameCase config_names[8] = {
    {nullptr, "CONFIG.QNT"}, {"@MY.CFG", "MY.CFG"},   {"@my.cfg", "MY.CFG"}, {"@NONE.CFG", "OTHER.CFG"},
    {"@", "CONFIG.QNT"},     {"@SUB\\MY.CFG", "sub/my.cfg"}, {"@.\\MY.CFG", "MY.CFG"}, {"@MY.CFG", "my.cfg"},
};

std::string work_directory;
std::string program_path;

// The rest of the input's events and how many waits went by without any.
Reader events{nullptr, 0};
int esc_waits = 0;
constexpr int esc_waits_to_end = 16;

uint8_t* arena_block = nullptr;  // the block of this run, once allocated

void remove_work_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(work_directory, ignored);
}

// Everything the last run left behind goes, as it would with the process.
void reset_run() {
    headless::reset_program_state();
    fuzz::standard_output().clear();
    arena_block = nullptr;
    esc_waits = 0;
}

void write_file(const std::string& name, const std::string& bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

// A document of lines of the pattern's bytes (lines of "x" when it is empty),
// each ended by CR LF, cut at the 65,533 bytes the loader reads at most.
std::string generated_document(uint16_t lines, const std::string& pattern) {
    const std::string line = (pattern.empty() ? std::string("x") : pattern) + "\r\n";
    std::string text = "QUENTARA 5.0 HELP\r\n";
    for (uint16_t k = 0; k < lines && text.size() < help::max_document_size; ++k) text += line;
    if (text.size() > help::max_document_size) text.resize(help::max_document_size);
    return text;
}

// A configuration of many directory lines, which fill the arena before the
// document comes.
std::string generated_configuration(uint16_t lines) {
    std::string text = "$SYSPATH\r\n";
    for (uint16_t k = 0; k < lines && text.size() < 10240; ++k) text += "C:\\D" + std::to_string(k) + "\r\n";
    return text;
}

void place(FileKind kind, const std::string& name, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
    switch (kind) {
        case from_input:
        case generated: write_file(name, bytes); break;
        case none: break;
        case directory: std::filesystem::create_directory(name, ignored); break;
        case fifo: ::mkfifo(name.c_str(), 0644); break;
    }
}

// The pager's status bar, as it stands on row 25 while the pager asks.
bool status_bar_whole() {
    struct Label {
        int column;
        const char* text;
    };
    const Label labels[] = {{5, "\x18"}, {7, "\x19"}, {12, "PgUp"}, {17, "PgDn"},
                            {25, "Home"}, {30, "End"}, {37, "ALT-S"}, {43, "F3"}};
    const uint16_t segment = screen::screen_scheme.buffer_segment;
    for (const Label& label : labels)
        for (int i = 0; label.text[i]; ++i) {
            const unsigned index = 24 * pc::screen_columns + static_cast<unsigned>(label.column - 1 + i);
            if ((pc::peek_cell(segment, index) & 0xFF) != static_cast<uint8_t>(label.text[i])) return false;
        }
    return true;
}

void check_machine() {
    const files::MemoryArena& arena = files::memory_arena;
    if (arena.block) {
        if (!arena_block) arena_block = arena.block;
        check(arena.block == arena_block, "the arena's block stays where it was");
        check(arena.end_paragraph == (arena.block_offset + files::arena_size) / files::paragraph_size,
              "the arena's end");
        check(arena.free_paragraph * 16u + arena.free_offset <= arena.block_offset + files::arena_size + 16u,
              "the free position lies within a paragraph of the arena's end");
    }
    const uint8_t* block_end = arena.block + files::arena_size;
    const help::HelpDocument& d = help::help_document;
    if (d.handle != -1) {
        check(d.text >= arena.block && d.text + d.size <= block_end, "the document lies in the arena");
        check(d.size <= help::max_document_size, "the document's size");
        if (d.entry_count > 0) {
            check(d.entry_count >= 2, "a table has a line and its end entry");
            check(d.line_table >= d.text + d.size && d.line_table + 2u * d.entry_count <= block_end,
                  "the line table lies in the arena behind the text");
            for (uint16_t k = 0; k + 1 < d.entry_count; ++k)
                check(help::line_entry(k) < help::line_entry(static_cast<uint16_t>(k + 1)),
                      "the line table strictly increases");
            check(help::line_entry(static_cast<uint16_t>(d.entry_count - 1)) == d.size + 2u, "the end entry");
        }
    }
    for (int slot = 0; slot < files::search_slot_count; ++slot) {
        const auto* s = reinterpret_cast<const uint8_t*>(files::search_directories.slots[slot]);
        if (s == nullptr || (s >= arena.block && s < block_end)) continue;
        // Outside the arena only the constant prefixes and the program's path.
        check(std::strcmp(files::search_directories.slots[slot], ".\\") == 0 ||
                  std::strcmp(files::search_directories.slots[slot], "") == 0 ||
                  program_path.compare(0, std::strlen(files::search_directories.slots[slot]),
                                       files::search_directories.slots[slot]) == 0,
              "a search directory is a constant, the program's or in the arena");
    }
    check(pc::console_cursor_column() >= 1 && pc::console_cursor_column() <= pc::screen_columns &&
              pc::console_cursor_row() >= 1 && pc::console_cursor_row() <= pc::screen_rows,
          "the console's cursor is on the screen");
    const screen::HotZoneTable& zones = screen::hot_zone_table;
    if (zones.rows && zones.rows[0] == 25 && zones.left_columns[0] == 5 && help::help_document.handle != -1)
        check(status_bar_whole(), "the pager's status bar is whole while it asks");
}

void push_next_batch() {
    if (events.empty()) {
        if (++esc_waits > esc_waits_to_end) finding("the viewer does not end on Esc");
        pc::push_key(0x1B);
        return;
    }
    while (!events.empty()) {
        const uint8_t b = events.byte();
        switch (b) {
            case 0xFF: return;
            case 0x00: pc::push_extended_key(events.byte()); break;
            case 0xF0: {
                const int button = events.byte() & 1;
                const int column = events.byte() % pc::screen_columns + 1;
                const int row = events.byte() % pc::screen_rows + 1;
                pc::mouse_record_release(button, column, row);
                break;
            }
            case 0xF1: {
                const uint8_t n = events.byte();
                const int notches = (n & 0x7F) % 8;
                pc::mouse_record_wheel(n & 0x80 ? notches : -notches);
                break;
            }
            case 0xF2: pc::dos_raise_break(); break;
            default: pc::push_key(b); break;
        }
    }
}

// With QNT_FUZZ_SHOW set, the screen's characters at every wait, for looking
// into a finding.
void show_screen_if_asked() {
    static const bool asked = std::getenv("QNT_FUZZ_SHOW") != nullptr;
    if (!asked) return;
    const uint16_t* cells = pc::video_cells();
    for (int row = 0; row < pc::screen_rows; ++row) {
        for (int column = 0; column < pc::screen_columns; ++column) {
            const uint8_t c = cells[row * pc::screen_columns + column] & 0xFF;
            std::fputc(c >= 0x20 && c < 0x7F ? c : c == 0 ? ' ' : '.', stderr);
        }
        std::fputc('\n', stderr);
    }
    std::fputc('\n', stderr);
}

// Each time the program waits for input.
void on_wait() {
    show_screen_if_asked();
    check_machine();
    push_next_batch();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char in_memory[] = "/dev/shm/qnt_fuzz_viewer_XXXXXX";
    char on_disk[] = "/tmp/qnt_fuzz_viewer_XXXXXX";
    char* pattern = mkdtemp(in_memory) ? in_memory : mkdtemp(on_disk);
    if (!pattern || chdir(pattern) != 0) std::abort();
    work_directory = pattern;
    std::filesystem::create_directory("sub");
    std::atexit(remove_work_directory);
    program_path = pc::dos_path_of(work_directory + "/QNTHELP.EXE");
    fuzz::set_wait_handler(on_wait);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reset_run();
    Reader in{data, size};
    const uint8_t launch = in.byte();
    const uint8_t kinds = in.byte();
    const uint16_t document_count = in.word();
    const uint8_t pattern_length = in.byte();
    const uint16_t config_count = in.word();
    const auto document_kind = static_cast<FileKind>((kinds & 7) % 5);
    const auto config_kind = static_cast<FileKind>((kinds >> 4 & 7) % 5);

    std::string document;
    if (document_kind == from_input) document = in.bytes(document_count);
    if (document_kind == generated) document = generated_document(document_count, in.bytes(pattern_length));
    std::string config;
    if (config_kind == from_input) config = in.bytes(config_count);
    if (config_kind == generated) config = generated_configuration(config_count);
    const NameCase& name = config_names[launch >> 5];
    place(document_kind, "QNT50.DOC", document);
    for (const char* other : {"CONFIG.QNT", "MY.CFG", "my.cfg", "OTHER.CFG", "sub/my.cfg"}) place(none, other, "");
    place(config_kind, name.file, config);
    events = Reader{data + in.at, size - std::min(in.at, size)};

    pc::write_bios_byte(pc::bios_video_mode, launch & 16 ? 7 : 3);
    pc::write_bios_byte(pc::bios_ega_info, 0x60);
    pc::mouse_install(launch & 4, launch & 8);
    pc::mouse_reset();
    pc::mouse_release_info(pc::mouse_left_button);
    pc::mouse_release_info(pc::mouse_right_button);

    std::string argument0 = program_path;
    std::string control = "CTRL", mouse = "MOUSE", config_argument = name.argument ? name.argument : "";
    char* argv[5] = {argument0.data(), nullptr, nullptr, nullptr, nullptr};
    int argc = 1;
    if (launch & 1) argv[argc++] = control.data();
    if (launch & 2) argv[argc++] = mouse.data();
    if (name.argument) argv[argc++] = config_argument.data();

    int exit_code = -1;
    try {
        app::program_entry(argc, argv);
    } catch (const fuzz::ProcessEnded& end) {
        exit_code = end.exit_code;
    }
    check(exit_code == 0, "every end is the orderly one, with exit code 0");
    const std::string& output = fuzz::standard_output();
    check(output.find_first_not_of('\a') == std::string::npos || output.find(" : error on line ") != std::string::npos,
          "only bells reach standard output, or the configuration's error line");
    return 0;
}
