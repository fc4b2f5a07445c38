#include "app/program_entry.h"

#include "app/main_menu.h"
#include "app/orderly_exit.h"
#include "app/start_up.h"

namespace app {

void program_entry(int argc, char** argv) {
    start_up(argc, argv);
    run_main_menu();
    orderly_exit();
}

}  // namespace app
