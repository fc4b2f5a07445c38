#include "app/start_up.h"

#include <cstring>

#include "app/title_screen.h"
#include "files/configuration.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/console.h"
#include "pc/controlled_launch.h"
#include "pc/dos.h"
#include "screen/display_setup.h"
#include "screen/launch_mode.h"
#include "screen/mouse.h"
#include "screen/orderly_exit.h"

namespace app {
namespace {

constexpr uint8_t mouse_interrupt = 0x33;

void read_launch_mode(int argc, char** argv) {
    screen::launch_mode.controlled = pc::is_controlled_launch(argc, argv) ? 1 : 0;
    screen::launch_mode.mouse_in_use = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "MOUSE") == 0) screen::launch_mode.mouse_in_use = 1;
}

// A driver whose interrupt vector is set is asked; its answer decides, whatever
// the command line said.
void probe_mouse() {
    uint16_t segment = 0, offset = 0;
    screen::read_int_vector(mouse_interrupt, segment, offset);
    if (segment != 0 || offset != 0)
        screen::launch_mode.mouse_in_use = static_cast<uint8_t>(screen::reset_mouse() & 0xFF);
}

}  // namespace

void start_up(int argc, char** argv) {
    pc::dos_set_break_hook(screen::orderly_exit);
    files::arena_allocate();
    files::init_search_directories(argv);
    files::read_configuration(argc, argv);
    screen::screen_ready = 1;
    screen::setup_display();
    read_launch_mode(argc, argv);
    if (screen::launch_mode.controlled == 0) {
        show_title_screen();
        probe_mouse();
        pc::console_read_key();  // any key; a click does not end the wait
    }
    // The help document is read to offset 0 of the free paragraph: one paragraph
    // up, that lies past every byte handed out during start-up.
    ++files::memory_arena.free_paragraph;
}

}  // namespace app
