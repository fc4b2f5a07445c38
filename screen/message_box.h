#pragma once
// The message box: a framed box over the middle of the screen with the bell, a
// message, an optional error code and the choice of Quit, Skip or Retry.
#include <cstdint>

namespace screen {

// Message numbers: 0 shows message_text, the others the MessageTable.
constexpr uint16_t MSG_CALLER_TEXT = 0;
constexpr uint16_t MSG_KEYWORD_NOT_FOUND = 10;

// The modes of message_box.
constexpr uint16_t show_and_exit = 0;
constexpr uint16_t quit_or_skip = 1;
constexpr uint16_t quit_skip_or_retry = 2;

// message_box's error_code when there is none to show.
constexpr uint16_t no_error_code = 0;

// The caller's own text, shown for message number 0; set right before the call,
// and null again once the box returns.
extern const char* message_text;

// mode 0: show, wait for any key or click, end the program (never returns).
// mode 1: Quit or Skip; 1 for Skip.  mode 2: Quit, Skip or Retry; 1 Skip, 2 Retry.
// Quit, Esc and a right click end the program through the orderly exit.
// number: 0 for message_text, else a MessageTable number. error_code shown when
// non-zero.
int16_t message_box(uint16_t mode, uint16_t number, uint16_t error_code);

// No caller's text, as at load, for tests that share one process.
void reset_message_box_for_tests();

}  // namespace screen
