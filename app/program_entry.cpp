/*
 * Runs the whole program in its fixed order: start-up, main menu, closing the help document,
 * orderly exit.
 */
#include "app/program_entry.h"

#include "app/main_menu.h"
#include "app/start_up.h"
#include "help/help_document.h"
#include "screen/orderly_exit.h"

namespace app {

void program_entry(int argc, char** argv) {
    start_up(argc, argv);
    run_main_menu();
    help::close_help_document();
    screen::orderly_exit();
}

}  // namespace app
