/*
 * Runs the whole program headlessly and checks the main menu, the launch words and the exit. Each
 * on_next_wait action runs at the program's next wait for input, in the order queued, so a test
 * scripts its keys and clicks up front and reads the screen, the launch mode or the wait count
 * from inside them. ASSERT_EXIT runs a case in a child process, so its mouse driver and queued
 * waits do not reach the next case; the child's exit code carries the verdict.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_entry.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "screen/launch_mode.h"
#include "tests/headless/headless_host.h"
#include "tests/headless/snapshot.h"

using headless::click;
using headless::on_next_wait;
using headless::text_at;
using headless::type;

namespace {

// Clicks from column 20 (the parenthesis) to column 43 (the label's last character) on this row
// choose the entry; columns 19 and 44, or the next row, choose nothing.
constexpr int entry_l_row = 16;

// Runs the whole program with these arguments after argument 0; the exit code.
int run_program(std::vector<std::string> arguments) {
    // Argument 0 is a DOS path, as the program receives it under DOS.
    arguments.insert(arguments.begin(), "C:\\QNT\\QNTHELP.EXE");
    std::vector<char*> argv;
    // The pointers point into the strings of `arguments`, which nothing resizes before the call
    // returns.
    for (std::string& a : arguments) argv.push_back(a.data());
    // The list ends with a null pointer, as a C argv does.
    argv.push_back(nullptr);
    return headless::exit_code_of(
        [&] { app::program_entry(static_cast<int>(arguments.size()), argv.data()); });
}

// A direct launch waits for one key before the menu; a controlled one does not.
void pass_the_title_screen() {
    // One space, taken by the title screen's single-key wait.
    on_next_wait([] { type(" "); });
}

// The menu's heading: 21 characters from column 25 of row 1.
bool menu_on_screen() { return text_at(25, 1, 21) == "Quentara   ---   HELP"; }

}  // namespace

TEST(MainMenu, ColourScreenMatchesItsPicture) {
    pass_the_title_screen();
    on_next_wait([] {
        headless::expect_screen_matches("menu_colour");
        // The cursor rests at column 46 of row 20 with its normal shape.
        EXPECT_EQ(pc::console_cursor_column(), 46);
        EXPECT_EQ(pc::console_cursor_row(), 20);
        EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::normal);
        type("\x1b");
    });
    EXPECT_EQ(run_program({}), 0);
}

TEST(MainMenu, MonochromeScreenMatchesItsPicture) {
    // BIOS video mode 7 is the monochrome text mode; CTRL skips the title screen, so the first
    // wait is already at the menu.
    pc::write_bios_byte(pc::bios_video_mode, 7);
    on_next_wait([] {
        headless::expect_screen_matches("menu_mono_controlled");
        type("\x1b");
    });
    EXPECT_EQ(run_program({"CTRL"}), 0);
}

TEST(MainMenu, EscRightClickAndTheLastEntryEndTheProgram) {
    struct Case {
        const char* name;
        void (*act)();
    };
    const Case cases[] = {
        {"Esc", [] { type("\x1b"); }},
        {"L", [] { type("L"); }},
        {"l", [] { type("l"); }},
        {"right click", [] { click(1, 70, 3); }},
        {"click on the parenthesis", [] { click(0, 20, entry_l_row); }},
        {"click on the label's last character", [] { click(0, 43, entry_l_row); }},
    };
    for (const Case& c : cases) {
        int code = 99;
        // A controlled launch leaves the menu on the screen at exit, so the child passes only when
        // the program returned 0 with the menu still shown.
        ASSERT_EXIT(
            {
                pc::mouse_install(true);
                on_next_wait(c.act);
                code = run_program({"CTRL", "MOUSE"});
                std::exit(code == 0 && menu_on_screen() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

TEST(MainMenu, AnyKeyAtTheTitleScreenGoesOnToTheMenuAndAClickDoesNothing) {
    // Keys that end the program or search elsewhere only go on from the title
    // screen; a right click there is no Esc.
    struct Case {
        const char* name;
        void (*press)();
    };
    const Case cases[] = {
        {"Esc", [] { type("\x1b"); }},
        {"Alt-S", [] { headless::press_extended(pc::scan::alt_s); }},
        {"L", [] { type("L"); }},
    };
    for (const Case& c : cases) {
        ASSERT_EXIT(
            {
                pc::mouse_install(true);
                int waits_at_title = 0;
                bool menu_after_key = false;
                on_next_wait([&] {
                    // The first wait is the title screen's: waits_at_title is 1 there, and a click
                    // must not end it.
                    click(1, 40, 12);
                    waits_at_title = headless::waits();
                });
                on_next_wait([&] { c.press(); });
                on_next_wait([&] {
                    menu_after_key = menu_on_screen();
                    type("\x1b");
                });
                const int code = run_program({});
                std::exit(code == 0 && waits_at_title == 1 && headless::waits() == 3 && menu_after_key ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

TEST(MainMenu, ClickOnePastTheLabelOrOnTheWrongRowChoosesNothing) {
    pc::mouse_install(true);
    // Each click lies just outside the span of entry L: one past the label, one before the
    // parenthesis, or one row down.
    for (auto [column, row] : {std::pair{44, entry_l_row}, {19, entry_l_row}, {20, entry_l_row + 1}}) {
        on_next_wait([column = column, row = row] { click(0, column, row); });
    }
    int waits_before_escape = 0;
    on_next_wait([&] {
        waits_before_escape = headless::waits();
        type("\x1b");
    });
    EXPECT_EQ(run_program({"CTRL", "MOUSE"}), 0);
    EXPECT_EQ(waits_before_escape, 4);  // each dropped click led to another wait
}

TEST(MainMenu, ExtendedKeysThatMatchNoEntryChooseNothing) {
    // Each of the four keys takes one wait; Esc at the fifth ends the program.
    for (uint8_t scan : {pc::scan::down, pc::scan::right, pc::scan::end, pc::scan::page_down})
        on_next_wait([scan] { headless::press_extended(scan); });
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run_program({"CTRL"}), 0);
    EXPECT_EQ(headless::waits(), 5);
}

TEST(MainMenu, TheWheelDoesNothing) {
    pc::mouse_install(true);
    std::string before, after;
    on_next_wait([&] {
        before = headless::screen_snapshot();
        // One notch up; the next wait records two notches down.
        pc::mouse_record_wheel(1);
    });
    on_next_wait([] { pc::mouse_record_wheel(-2); });
    int waits_before_escape = 0;
    on_next_wait([&] {
        after = headless::screen_snapshot();
        waits_before_escape = headless::waits();
        type("\x1b");
    });
    EXPECT_EQ(run_program({"CTRL", "MOUSE"}), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(waits_before_escape, 3);  // each notch woke the menu, which asked again
}

TEST(LaunchMode, ArgumentsAreMatchedExactly) {
    struct Case {
        std::vector<std::string> arguments;
        uint16_t controlled;
        uint8_t mouse_in_use;
        const char* last_label;
    };
    // CTRL is matched as a prefix and only in capitals, so CTRLX counts but ctrl does not; MOUSE
    // must match whole and in capitals. A controlled launch labels its last entry "Return to main
    // menu", a direct one "Quit".
    const Case cases[] = {
        {{"CTRL"}, 1, 0, "Return to main menu"},
        {{"CTRLX"}, 1, 0, "Return to main menu"},
        {{"ctrl"}, 0, 0, "Quit"},
        {{"CTRL", "MOUSE"}, 1, 1, "Return to main menu"},
        {{"CTRL", "mouse"}, 1, 0, "Return to main menu"},
        {{"CTRL", "MOUSEX"}, 1, 0, "Return to main menu"},
        {{"@OTHER.CFG", "xyz", "CTRL"}, 1, 0, "Return to main menu"},
        // No driver: the probe asks nothing and MOUSE keeps the mouse on.
        {{"MOUSE"}, 0, 1, "Quit"},
    };
    for (const Case& c : cases) {
        ASSERT_EXIT(
            {
                if (c.controlled == 0) pass_the_title_screen();
                on_next_wait([&c] {
                    // rfind with position 0 tests that the 19 characters at row entry_l_row begin
                    // with the label.
                    bool right = screen::launch_mode.controlled == c.controlled &&
                                 screen::launch_mode.mouse_in_use == c.mouse_in_use &&
                                 text_at(25, entry_l_row, 19).rfind(c.last_label, 0) == 0;
                    // Exiting from the first wait settles the case at once; the std::exit(2) after
                    // run_program is reached only if the program never waited.
                    std::exit(right ? 0 : 1);
                });
                run_program(c.arguments);
                std::exit(2);
            },
            ::testing::ExitedWithCode(0), "")
            << c.arguments.front();
    }
}

TEST(LaunchMode, ProbeOfADriverWithoutAMouseWinsOverTheArgument) {
    // A driver without a mouse: the probe turns the mouse off though MOUSE asked for it.
    pc::mouse_install(true, false);
    pass_the_title_screen();
    on_next_wait([] {
        EXPECT_EQ(screen::launch_mode.mouse_in_use, 0);
        type("\x1b");
    });
    EXPECT_EQ(run_program({"MOUSE"}), 0);
}

TEST(LaunchMode, ProbeOfADriverWithAMouseTurnsItOn) {
    pc::mouse_install(true, true);
    pass_the_title_screen();
    on_next_wait([] {
        // A probe that finds a mouse stores FFh, where the MOUSE argument gives 1.
        EXPECT_EQ(screen::launch_mode.mouse_in_use, 0xFF);
        // Clicking column 21 on entry L's row chooses it and ends the program, so run_program
        // returns 0.
        click(0, 21, entry_l_row);
    });
    EXPECT_EQ(run_program({}), 0);
}

TEST(LaunchMode, ControlledLaunchMakesNoProbeAndNoKeyWait) {
    pc::mouse_install(true, true);
    on_next_wait([] {
        EXPECT_TRUE(menu_on_screen());
        // With a mouse present the value stays 0: CTRL without MOUSE makes no probe.
        EXPECT_EQ(screen::launch_mode.mouse_in_use, 0);
        type("\x1b");
    });
    EXPECT_EQ(run_program({"CTRL"}), 0);
}

TEST(OrderlyExit, DirectLaunchClearsTheScreenAndRestoresBlinking) {
    pass_the_title_screen();
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(text_at(1, 1, 80), std::string(80, ' '));
    // The cleared screen is left in attribute 07h.
    EXPECT_EQ(headless::attr_at(40, 12), 0x07);
    EXPECT_TRUE(pc::blink_enabled());
    // The last blink call passed BL = 1, which gives blinking back.
    EXPECT_EQ(pc::video_call_log().last_blink_bl, 1);
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::normal);
    EXPECT_EQ(pc::console_cursor_column(), 1);
    EXPECT_EQ(pc::console_cursor_row(), 1);
}

TEST(OrderlyExit, ControlledLaunchLeavesTheMenuAndBrightBackgrounds) {
    pc::mouse_install(true);
    on_next_wait([] { type("\x1b"); });
    EXPECT_EQ(run_program({"CTRL", "MOUSE"}), 0);
    EXPECT_TRUE(menu_on_screen());
    // Blinking stays off, so bright backgrounds remain for the caller's screen.
    EXPECT_FALSE(pc::blink_enabled());
    EXPECT_EQ(pc::console_cursor_shape(), pc::CursorShape::normal);
    EXPECT_FALSE(pc::mouse_cursor_shown());
}

TEST(OrderlyExit, CtrlBreakAtTheMenuEndsThroughTheOrderlyExit) {
    for (bool controlled : {false, true}) {
        // Ctrl-Break at the menu leaves the screen as the orderly exit does for that launch: the
        // menu kept when controlled, a clear screen with blinking back when direct.
        ASSERT_EXIT(
            {
                if (!controlled) pass_the_title_screen();
                on_next_wait([] { pc::dos_raise_break(); });
                int code = run_program(controlled ? std::vector<std::string>{"CTRL"}
                                                  : std::vector<std::string>{});
                bool screen_right = controlled ? menu_on_screen()
                                               : text_at(1, 1, 80) == std::string(80, ' ') &&
                                                     pc::blink_enabled();
                std::exit(code == 0 && screen_right ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (controlled ? "controlled" : "direct");
    }
}
