#pragma once
// What /proc tells of the viewer while it runs inside another terminal
// program: whether it has drawn everything and waits for input, and how many
// bytes it has written. The viewer may be no child of the test (tmux and
// screen start it), so only /proc can tell.
#include <sys/types.h>

namespace viewer_process {

// The viewer waits for input with nothing left to do: blocked in poll without
// a timeout (a timeout would mean a lone Esc still waits for what follows).
// Where /proc does not show the call (a kernel that keeps it from the test),
// it has slept without writing or waking for a while instead.
bool waits_for_input(pid_t pid);

// Every byte it has written since it started, or -1 once it has ended.
long long bytes_written(pid_t pid);

}  // namespace viewer_process
