#pragma once
// The headless machine between tests. Every test starts on a machine as the
// program finds it when it is loaded, and must use all the input it prepared:
// test_main.cpp runs both around every test, so that a test binary passes run
// whole, in any order, or one test at a time.
namespace headless {

// Every module of the program and of the PC back to its values at load, the
// files the PC opened closed, its memory block given back, and the host with no
// steps and no output.
void reset_machine();

// A failure of the running test for input it prepared and the program never
// took: steps that never ran, keys left in the keyboard buffer, button releases
// nobody asked the mouse driver for. Without this a test whose checks sit inside
// steps would pass when the program never waited. A test that shows input being
// ignored takes it back itself, which also shows that the input was there.
void expect_all_input_used();

}  // namespace headless
