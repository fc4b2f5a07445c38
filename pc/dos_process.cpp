/*
 * Supplies the process-level DOS services. Ending the process and writing standard output pass
 * straight to the host. The Ctrl-Break hook is one stored function pointer, and the vector query
 * answers only for the mouse interrupt.
 */
#include <unistd.h>

#include <climits>

#include "pc/dos.h"
#include "pc/dos_path.h"
#include "pc/host.h"
#include "pc/mouse_driver.h"

namespace pc {
namespace {
void (*break_hook)() = nullptr;

// Where the mouse driver's interrupt handler would sit in memory.
constexpr uint16_t mouse_driver_segment = 0xC800;
constexpr uint16_t mouse_driver_offset = 0x0010;
constexpr uint8_t mouse_interrupt = 0x33;
}  // namespace

void dos_exit(int exit_code) { host_end_process(exit_code); }

void dos_set_break_hook(void (*handler)()) { break_hook = handler; }
void reset_dos_process_for_tests() { break_hook = nullptr; }

void dos_raise_break() {
    // With no hook set, a break does nothing.
    if (break_hook) break_hook();
}

void dos_get_int_vector(uint8_t number, uint16_t& segment, uint16_t& offset) {
    // Any other interrupt, or 33h with no driver installed, gives segment and offset 0.
    bool set = number == mouse_interrupt && mouse_installed();
    segment = set ? mouse_driver_segment : 0;
    offset = set ? mouse_driver_offset : 0;
}

std::string dos_program_path() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // gives an empty string.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    return dos_path_of(std::string(path, static_cast<size_t>(n)));
}

void dos_write_stdout(const char* bytes, size_t count) { host_write_stdout(bytes, count); }

}  // namespace pc
