#pragma once
// The DOS services the program uses: files, the one memory block, the end of the
// process, the Ctrl-Break hook, interrupt vectors and standard output.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// Files, opened in binary mode. Paths are DOS paths ("C:\DIR\NAME.EXT"); see
// dos_path.h for how they reach the host's files. Mode 1 reads; mode 2 writes,
// creating or truncating. Results: a handle, or -1.
int16_t dos_open(const char* dos_path, int mode);
// Bytes read (0 at the end of the file), or -1 on an error or a bad handle.
int32_t dos_read(int16_t handle, uint8_t* buffer, uint16_t count);
void dos_close(int16_t handle);

// The one memory block: its first byte, or nullptr when it cannot be had.
uint8_t* dos_allocate(uint32_t bytes);
// Function 49h: gives the block back. The program never does (the end of the
// process does); a host that runs the program again in the same process does.
void dos_free(uint8_t* block);

// Ends the process with the exit code.
[[noreturn]] void dos_exit(int exit_code);

// The Ctrl-Break hook: the handler runs in place of whatever was running when the
// break arrives. dos_raise_break is how the break arrives.
void dos_set_break_hook(void (*handler)());
void dos_raise_break();

// Function 35h: the vector of an interrupt. Only 33h, the mouse driver, is set,
// and only while a driver is installed.
void dos_get_int_vector(uint8_t number, uint16_t& segment, uint16_t& offset);

// The program's own path as DOS hands it over in argument 0: the real path of the
// running executable, in DOS form.
std::string dos_program_path();

// Standard output, beside the screen: the bell and the start-up failure lines.
void dos_write_stdout(const char* bytes, size_t count);

// Settings of the emulated machine, for tests.
// Whether the block can be had at all.
void dos_set_memory_available(bool available);
// Let the block begin this many bytes (0..15) past a 16-byte boundary.
void dos_set_block_misalignment(unsigned bytes);

// Back to the state at power-on, for tests that share one process, as the end of
// a process leaves it: every file closed, the block given back and the settings
// above as they start, no break hook.
void reset_dos_files_for_tests();
void reset_dos_memory_for_tests();
void reset_dos_process_for_tests();

}  // namespace pc
