#include "tests/headless/program_state.h"

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "help/help_document.h"
#include "help/keyword_search.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "screen/choice_input.h"
#include "screen/display_setup.h"
#include "screen/message_box.h"
#include "screen/mouse.h"
#include "screen/orderly_exit.h"
#include "screen/text_output.h"

namespace headless {

// One reset a module that keeps state between calls, layer by layer from the
// PC up; each sets the module's one record back to its member initializers,
// the values at load. The pager and the main menu are left out: each run sets
// all of theirs.
void reset_program_state() {
    pc::reset_bios_for_tests();
    pc::reset_console_for_tests();
    pc::reset_dos_files_for_tests();
    pc::reset_dos_memory_for_tests();
    pc::reset_dos_process_for_tests();
    pc::reset_keyboard_for_tests();
    pc::reset_mouse_driver_for_tests();
    pc::reset_video_memory_for_tests();

    screen::reset_choice_input_for_tests();
    screen::reset_screen_scheme_for_tests();
    screen::reset_message_box_for_tests();
    screen::reset_mouse_layer_for_tests();
    screen::reset_orderly_exit_for_tests();
    screen::reset_text_output_for_tests();

    files::reset_memory_arena_for_tests();
    files::reset_search_directories_for_tests();

    help::reset_help_document_for_tests();
    help::reset_keyword_search_for_tests();
}

}  // namespace headless
