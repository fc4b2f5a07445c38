/*
 * Puts the headless machine back to its load-time state before a test, and afterwards fails the
 * test for any prepared input that was left unused.
 */
#include "tests/headless/machine.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/program_state.h"

namespace headless {

void reset_machine() {
    reset_program_state();
    reset_host();
}

void expect_all_input_used() {
    EXPECT_EQ(steps_left(), 0u) << "steps were added for waits that never came";
    EXPECT_TRUE(pc::keyboard_empty()) << "keys were typed that the program never read";
    // A nonzero release count means releases were queued that the program never fetched.
    for (int button : {pc::mouse_left_button, pc::mouse_right_button})
        EXPECT_EQ(pc::mouse_release_info(button).count, 0)
            << "button " << button << " was released and the program never asked";
}

}  // namespace headless
