// The front end while the emulated PC runs on the terminal: takes the terminal
// when the program first looks for input, shows video memory whenever the
// program waits, turns what the terminal sends into keys and mouse releases,
// acts on the signals the handlers noted, and gives the terminal back at a stop
// and at the end. pc_host.cpp hands the PC's host calls to the functions here.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video_memory.h"
#include "terminal/frame_writer.h"
#include "terminal/front_end.h"
#include "terminal/input_decoder.h"
#include "terminal/signals.h"
#include "terminal/tty.h"
#include "terminal/visible_controls.h"

namespace terminal {
namespace {

// Where the terminal stands. Only `untouched` leads to taking it: a terminal
// that has gone or been given back at the end is never taken again.
enum class Phase {
    not_started,  // attach has not chosen the settings yet
    untouched,    // as found; taken when the program next looks for input
    taken,        // raw mode and the program's screen (the alternate screen on a direct launch)
    hung_up,      // the terminal has gone: nothing more is read from it or drawn on it
    given_back,   // the end: left as found, for good
};

struct HostState {
    Phase phase = Phase::not_started;
    // The program's own end (the break hook) is running: it may still draw and
    // look for input, but a signal or a hang-up must not start it again.
    bool end_under_way = false;

    FrontEndSettings settings{};
    // Those less the terminal's scrolling, for a terminal whose size is only
    // guessed: scrolling works up to the terminal's last row, wherever that is,
    // and a scrolling region set for the guess would be left behind for the
    // shell. Its rows are written instead.
    Capabilities without_scrolling{};
    FrameSettings frame_settings{};
    termios found_settings{};    // what the terminal had when it was taken
    termios running_settings{};  // raw_settings of those, as the terminal took them
    bool mouse_reporting = false;
    bool redraw_needed = false;  // a resize or a continue: draw the whole screen anew
    // Input was handed to the PC since the wait last returned. The program looks
    // at its keys before its mouse reads, and those reads take input in too: a
    // key that came in with them would sit unseen while the wait sleeps.
    bool delivered_since_wait = false;
    std::string out;

    // Bytes read from the terminal and not yet decoded: the start of a sequence
    // whose rest has not arrived, and since when it waits.
    DecoderState decoder{};
    uint8_t pending[1024];
    size_t pending_count = 0;
    long long pending_since_ms = 0;
};

HostState host;
// The frame writer's picture of the terminal, apart from the host's other
// state: all zeros at load, it needs no initialising at start, where a copy
// would write all of its tens of kilobytes.
FrameState frame;

long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void send(const std::string& bytes) { write_all(tty_out, bytes.data(), bytes.size()); }

// What leaves the terminal as it was found, after the last frame.
std::string restoring_bytes() {
    const Capabilities& caps = host.settings.capabilities;
    std::string bytes;
    if (host.mouse_reporting) bytes += caps.mouse_off;
    bytes += caps.sgr0;
    bytes += caps.cnorm;
    bytes += caps.meta_escape_off;
    if (!host.settings.controlled) bytes += caps.rmcup;
    return bytes;
}

// The frame writer sets a scrolling region only for the moment of a scroll,
// for the size it knows; a process can die in that moment, and the size can
// change under it. The whole screen as the region again, where regions are
// used: by the form that needs no size where the terminal has it. Either puts
// the cursor home.
std::string whole_screen_region() {
    const Capabilities& caps = host.settings.capabilities;
    if (host.frame_settings.capabilities->csr.empty()) return std::string();
    if (!caps.region_reset.empty()) return caps.region_reset;
    return frame.rows > 0 ? with_parameters(caps.csr, 0, frame.rows - 1) : std::string();
}

// Armed before each change it would undo, so that no moment is left in which
// a dying process leaves the terminal changed.
void arm_emergency_restore() {
    std::string bytes = whole_screen_region() + restoring_bytes();
    set_emergency_restore(bytes.data(), bytes.size(), &host.found_settings);
}

// At an orderly give-back the region is set again only by the form that needs
// no size, and the cursor put back where the last frame left it.
std::string orderly_restoring_bytes() {
    const Capabilities& caps = host.settings.capabilities;
    std::string bytes;
    if (!caps.region_reset.empty() && !host.frame_settings.capabilities->csr.empty()) {
        bytes += caps.region_reset;
        if (frame.cursor_row >= 0 && frame.cursor_column >= 0)
            bytes += with_parameters(caps.cup, frame.cursor_row, std::min(frame.cursor_column, frame.columns - 1));
    }
    return bytes + restoring_bytes();
}

void give_back_terminal(Phase after);

// The terminal cannot be used as the program needs it: it is put back as far
// as it was changed, the reason goes to standard error, and the process ends
// with 1, as when standard input or output is no terminal at all.
[[noreturn]] void end_for_terminal_failure(const char* what, int error) {
    give_back_terminal(Phase::given_back);
    std::fprintf(stderr, "qnthelp: %s: %s\n", what, std::strerror(error));
    std::exit(1);
}

void reset_to_terminal_size() {
    const Capabilities& caps = host.settings.capabilities;
    const DrawingSize size = drawing_size(tty_out, caps.described_rows > 0 ? caps.described_rows : pc_rows,
                                          caps.described_columns > 0 ? caps.described_columns : pc_columns);
    host.frame_settings.capabilities = size.known ? &host.settings.capabilities : &host.without_scrolling;
    reset_frame(frame, host.frame_settings, size.rows, size.columns, host.out);
    if (host.phase == Phase::taken) arm_emergency_restore();  // the scrolling region's size
}

// Raw mode, then the program's screen: on the alternate screen for a direct
// launch, so the shell's screen comes back at the end; a controlled launch
// leaves its last frame to its caller. Ends the process when the terminal
// refuses.
void take_terminal() {
    if (!read_settings(tty_in, host.found_settings))
        end_for_terminal_failure("cannot read the terminal's settings", errno);
    host.running_settings = raw_settings(host.found_settings);
    host.mouse_reporting = false;
    set_emergency_restore("", 0, &host.found_settings);  // nothing sent yet
    if (!apply_settings(tty_in, TCSADRAIN, host.running_settings)) {
        int error = errno;
        apply_settings(tty_in, TCSANOW, host.found_settings);  // some of it may have been taken
        set_emergency_restore(nullptr, 0, nullptr);
        end_for_terminal_failure("cannot set the terminal's modes", error);
    }
    // What the terminal made of them, to tell a change by someone else.
    read_settings(tty_in, host.running_settings);
    host.phase = Phase::taken;
    arm_emergency_restore();
    host.out.clear();
    if (!host.settings.controlled) host.out += host.settings.capabilities.smcup;
    // Alt-S then reaches the program from an xterm whose Meta key would set
    // the 8th bit, which a UTF-8 locale reads as a letter (Meta-s as ó).
    host.out += host.settings.capabilities.meta_escape_on;
    reset_to_terminal_size();
    send(host.out);
}

void give_back_terminal(Phase after) {
    if (host.phase == Phase::taken) {
        send(orderly_restoring_bytes());
        // Reported, not fatal: the program is on its way out or to a stop, and
        // its exit code is its own.
        if (!apply_settings(tty_in, TCSAFLUSH, host.found_settings))
            std::fprintf(stderr, "qnthelp: cannot restore the terminal's settings: %s\n", std::strerror(errno));
        set_emergency_restore(nullptr, 0, nullptr);
        host.mouse_reporting = false;
    }
    if (host.phase != Phase::not_started && host.phase != Phase::hung_up) host.phase = after;
}

void show_screen() {
    if (host.phase != Phase::taken) return;
    host.out.clear();
    if (host.redraw_needed) {
        host.redraw_needed = false;
        reset_to_terminal_size();
    }
    // Reports are asked for once the program shows the mouse, so that a run
    // without the mouse leaves the terminal's own use of it alone.
    if (!host.mouse_reporting && host.settings.capabilities.mouse && pc::mouse_cursor_shown()) {
        host.out += host.settings.capabilities.mouse_on;
        host.mouse_reporting = true;
        arm_emergency_restore();
    }
    PcScreen screen{pc::video_cells(), pc::blink_enabled(), pc::console_cursor_column(),
                    pc::console_cursor_row(), pc::console_cursor_shape() == pc::CursorShape::normal,
                    pc::take_written_rows()};
    write_frame(frame, host.frame_settings, screen, host.out);
    send(host.out);
}

void deliver(const InputEvent& event) {
    host.delivered_since_wait = true;
    switch (event.kind) {
        case InputKind::key: pc::push_key(event.code); break;
        case InputKind::extended_key: pc::push_extended_key(event.code); break;
        case InputKind::mouse_release: {
            // A release off the part of the PC screen that is shown is no click on it.
            Layout layout = layout_of(frame.rows, frame.columns);
            if (event.column > layout.shown_columns || event.row > layout.shown_rows) break;
            for (int button = 0; button < 2; ++button)
                if (event.buttons & (1 << button))
                    pc::mouse_record_release(button, event.column, event.row + layout.first_row);
            break;
        }
        case InputKind::wheel: pc::mouse_record_wheel(event.notches); break;  // wherever the pointer is
    }
}

void decode_pending(bool timed_out) {
    size_t used = 0;
    while (used < host.pending_count) {
        Decoded decoded = decode_input(host.pending + used, host.pending_count - used, timed_out, host.decoder);
        if (decoded.result == DecodeResult::incomplete) break;
        if (decoded.result == DecodeResult::accepted) deliver(decoded.event);
        used += decoded.used;
    }
    std::memmove(host.pending, host.pending + used, host.pending_count - used);
    host.pending_count -= used;
}

[[noreturn]] void end_by_signal(int signal) {
    // The break runs the program's hook, which ends the program its own way;
    // anything that looks for input on the way out must not break again.
    if (!host.end_under_way) {
        host.end_under_way = true;
        pc::dos_raise_break();
    }
    pc::host_end_process(128 + signal);  // no hook: end as the signal would have
}

// The terminal has gone: the program ends as on SIGHUP, unless its end is
// already under way.
void terminal_hung_up() {
    host.phase = Phase::hung_up;
    set_emergency_restore(nullptr, 0, nullptr);
    if (!host.end_under_way) end_by_signal(SIGHUP);
}

// Reads what the terminal has, without waiting: one read of the bytes there
// are (more that come meanwhile wake the next wait).
void read_terminal() {
    if (host.phase != Phase::taken) return;
    pollfd readable{tty_in, POLLIN, 0};
    if (::poll(&readable, 1, 0) <= 0) return;
    const ssize_t n = read_waiting_bytes(tty_in, host.pending + host.pending_count,
                                         sizeof host.pending - host.pending_count);
    if (n <= 0) {
        // The terminal has gone when it hung up or reading it fails.
        bool gone = (n < 0 && errno == EIO) || (readable.revents & (POLLHUP | POLLERR | POLLNVAL));
        if (gone) terminal_hung_up();
        return;
    }
    host.pending_count += static_cast<size_t>(n);
    decode_pending(false);
    host.pending_since_ms = now_ms();
}

// Someone else may have changed the terminal's settings while the program
// waited (stty from elsewhere, a shell's line editor): it takes its own again.
void keep_running_settings() {
    termios now{};
    if (!read_settings(tty_in, now) || same_modes(now, host.running_settings)) return;
    if (!apply_settings(tty_in, TCSANOW, host.running_settings))
        end_for_terminal_failure("cannot set the terminal's modes", errno);
}

// Stops the process as the shell asked (Ctrl-Z, or SIGTSTP from someone else)
// with the terminal as it was found; it is taken again, and the screen drawn
// whole, when the program next looks for input after the continue.
void suspend() {
    give_back_terminal(Phase::untouched);
    stop_process();
}

// Acts on what the handlers noted: may end the program (the break, SIGTERM,
// SIGHUP) or stop it until it is continued.
void act_on_signals() {
    for (;;) {
        NotedSignals noted = take_signals();
        if (!host.end_under_way) {
            if (noted.interrupt) end_by_signal(SIGINT);
            if (noted.end_signal != 0) end_by_signal(noted.end_signal);
        }
        if (noted.resize) host.redraw_needed = true;
        if (noted.resumed && host.phase == Phase::taken) {
            // Stopped by someone else with the terminal ours: whoever had it
            // meanwhile may have changed its settings and its screen.
            if (!apply_settings(tty_in, TCSADRAIN, host.running_settings))
                end_for_terminal_failure("cannot set the terminal's modes", errno);
            host.redraw_needed = true;
        }
        if (!noted.stop || host.end_under_way) return;
        suspend();
        // Continued: a hang-up or an end may have come while stopped.
    }
}

// Takes the terminal when it is still untouched (this may end the process: see
// take_terminal); true when the program's screen is on it.
bool take_terminal_unless_taken() {
    if (host.phase == Phase::untouched && !host.end_under_way) take_terminal();
    return host.phase == Phase::taken;
}

int escape_wait_left_ms() {
    long long left = host.pending_since_ms + host.settings.escape_delay_ms - now_ms();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

void start_front_end(const FrontEndSettings& chosen) {
    host.settings = chosen;
    host.without_scrolling = chosen.capabilities;
    Capabilities& fixed = host.without_scrolling;
    for (std::string* scrolling : {&fixed.csr, &fixed.ind, &fixed.ri, &fixed.indn, &fixed.rin, &fixed.il1, &fixed.il,
                                   &fixed.dl1, &fixed.dl})
        scrolling->clear();
    host.frame_settings = FrameSettings{&host.settings.capabilities, host.settings.kind,
                                        host.settings.blink_is_bright_bg, host.settings.utf8};
    host.decoder = DecoderState{host.settings.utf8, 0};
    host.phase = Phase::untouched;
}

void release_terminal() { give_back_terminal(Phase::given_back); }

void poll_terminal_input() {
    if (host.phase == Phase::not_started) return;
    act_on_signals();
    if (!take_terminal_unless_taken()) return;
    read_terminal();
    if (host.pending_count > 0 && escape_wait_left_ms() == 0) decode_pending(true);
    act_on_signals();
}

void wait_for_terminal_input() {
    if (host.phase == Phase::not_started) return;
    // Another pass of the program first, to find what came in since it looked.
    if (host.delivered_since_wait) {
        host.delivered_since_wait = false;
        return;
    }
    for (;;) {
        act_on_signals();
        if (!take_terminal_unless_taken()) return;
        show_screen();
        pollfd fds[2] = {{tty_in, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
        // No timeout at all, unless a lone ESC waits to learn whether more follows.
        int timeout = host.pending_count > 0 ? escape_wait_left_ms() : -1;
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) end_for_terminal_failure("cannot wait for the terminal", errno);
        if (ready == 0) {
            decode_pending(true);
            host.delivered_since_wait = false;  // the pass that follows sees it
            return;
        }
        if (ready > 0 && host.phase == Phase::taken) keep_running_settings();
        if (ready > 0 && fds[0].revents != 0) {
            read_terminal();
            act_on_signals();
            host.delivered_since_wait = false;
            return;
        }
        // A signal only: act on it and show the screen again.
    }
}

void end_on_terminal(int exit_code) {
    if (host.phase == Phase::taken) show_screen();  // the last frame: the caller's on a controlled launch
    give_back_terminal(Phase::given_back);
    std::exit(exit_code);
}

void write_to_terminal_stdout(const char* bytes, size_t count) {
    if (host.phase != Phase::taken) {
        if (host.phase != Phase::hung_up) send(visible_controls(bytes, count, host.settings.utf8));
        return;
    }
    // While the screen is up only the bell goes out; text would run over the picture.
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == '\a') send(host.settings.capabilities.bel);
}

}  // namespace terminal
