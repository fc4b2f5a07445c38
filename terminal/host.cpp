// The host of the emulated PC on a real terminal: takes the terminal when the
// program first looks for input, shows video memory whenever the program
// waits, turns what the terminal sends into keys and mouse releases, acts on
// the signals the handlers noted, and gives the terminal back at the end.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

namespace terminal {
namespace {

FrontEndSettings settings;
FrameSettings frame_settings;
bool started = false;
bool taken = false;
bool hung_up = false;
bool mouse_reporting = false;
bool redraw_needed = false;
termios found_settings{};
termios running_settings{};
FrameState frame{};
std::string out;

DecoderState decoder{};
uint8_t pending[1024];
size_t pending_count = 0;
long long pending_since_ms = 0;

long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void send(const std::string& bytes) { write_all(tty_out, bytes.data(), bytes.size()); }

// What leaves the terminal as it was found, after the last frame.
std::string restoring_bytes() {
    const Capabilities& caps = settings.capabilities;
    std::string bytes;
    if (mouse_reporting) bytes += caps.mouse_off;
    bytes += caps.sgr0;
    bytes += caps.cnorm;
    if (!settings.controlled) bytes += caps.rmcup;
    return bytes;
}

void arm_emergency_restore() {
    std::string bytes = restoring_bytes();
    set_emergency_restore(bytes.data(), bytes.size(), &found_settings);
}

void reset_to_terminal_size() {
    int rows = pc_rows, columns = pc_columns;
    window_size(tty_out, rows, columns);
    reset_frame(frame, frame_settings, rows, columns, out);
}

void take_terminal() {
    if (::tcgetattr(tty_in, &found_settings) != 0) {
        hung_up = true;
        return;
    }
    running_settings = raw_settings(found_settings);
    ::tcsetattr(tty_in, TCSADRAIN, &running_settings);
    out.clear();
    // A direct launch works on the alternate screen, so the shell's screen comes
    // back at the end; a controlled launch leaves its last frame to its caller.
    if (!settings.controlled) out += settings.capabilities.smcup;
    reset_to_terminal_size();
    send(out);
    taken = true;
    arm_emergency_restore();
}

void give_back_terminal() {
    if (!taken) return;
    send(restoring_bytes());
    ::tcsetattr(tty_in, TCSAFLUSH, &found_settings);
    taken = false;
    mouse_reporting = false;
    set_emergency_restore(nullptr, 0, nullptr);
}

[[noreturn]] void end_by_signal(int signal);
bool ending = false;

bool ensure_taken() {
    if (!started) return false;
    if (!taken && !hung_up) take_terminal();
    if (hung_up && !ending) end_by_signal(SIGHUP);
    return taken && !hung_up;
}

void show_screen() {
    if (!taken) return;
    out.clear();
    if (redraw_needed) {
        redraw_needed = false;
        reset_to_terminal_size();
    }
    // Reports are asked for once the program shows the mouse, so that a run
    // without the mouse leaves the terminal's own use of it alone.
    if (!mouse_reporting && settings.capabilities.mouse && pc::mouse_cursor_shown()) {
        out += settings.capabilities.mouse_on;
        mouse_reporting = true;
        arm_emergency_restore();
    }
    PcScreen screen{pc::video_cells(), pc::blink_enabled(), pc::console_cursor_column(),
                    pc::console_cursor_row(), pc::console_cursor_shape() == pc::CursorShape::normal};
    write_frame(frame, frame_settings, screen, out);
    send(out);
}

void deliver(const InputEvent& event) {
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
        case InputKind::nothing: break;
    }
}

void decode_pending(bool timed_out) {
    size_t used = 0;
    while (used < pending_count) {
        InputEvent event;
        size_t n = decode_input(pending + used, pending_count - used, timed_out, decoder, event);
        if (n == 0) break;
        deliver(event);
        used += n;
    }
    std::memmove(pending, pending + used, pending_count - used);
    pending_count -= used;
}

// Reads what the terminal has, without waiting.
void read_terminal() {
    if (hung_up) return;
    pollfd readable{tty_in, POLLIN, 0};
    if (::poll(&readable, 1, 0) <= 0) return;
    bool got = false;
    while (pending_count < sizeof pending) {
        ssize_t n = ::read(tty_in, pending + pending_count, sizeof pending - pending_count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The terminal has gone: it hung up, or reading it fails.
            bool gone = (n < 0 && errno == EIO) || (readable.revents & (POLLHUP | POLLERR | POLLNVAL));
            if (!got && gone) hung_up = true;
            break;
        }
        got = true;
        pending_count += static_cast<size_t>(n);
        decode_pending(false);
    }
    if (got) pending_since_ms = now_ms();
}

[[noreturn]] void end_by_signal(int signal) {
    // The break runs the program's hook, which ends the program its own way;
    // anything that looks for input on the way out must not break again.
    if (!ending) {
        ending = true;
        pc::dos_raise_break();
    }
    pc::host_end_process(128 + signal);  // no hook: end as the signal would have
}

void act_on_signals() {
    NotedSignals noted = take_signals();
    if (noted.stop) {
        // Ctrl-Z is a key here, but a stop sent by someone else is obeyed: the
        // terminal goes back as found while the process is stopped.
        bool had_it = taken;
        give_back_terminal();
        stop_process();
        if (had_it) take_terminal();
    }
    if (noted.resumed && taken) {
        // Whoever had the terminal meanwhile may have changed its settings.
        ::tcsetattr(tty_in, TCSADRAIN, &running_settings);
        redraw_needed = true;
    }
    if (noted.resize) redraw_needed = true;
    if (ending) return;
    if (noted.interrupt) end_by_signal(SIGINT);
    if (noted.end_signal != 0) end_by_signal(noted.end_signal);
    if (hung_up) end_by_signal(SIGHUP);
}

int escape_wait_left_ms() {
    long long left = pending_since_ms + settings.escape_delay_ms - now_ms();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

void start_front_end(const FrontEndSettings& chosen) {
    settings = chosen;
    frame_settings = FrameSettings{&settings.capabilities, settings.kind, settings.blink_is_bright_bg,
                                   settings.utf8};
    decoder = DecoderState{settings.utf8, 0};
    started = true;
}

void release_terminal() { give_back_terminal(); }

}  // namespace terminal

namespace pc {

using namespace terminal;

void host_poll_input() {
    if (!ensure_taken()) return;
    act_on_signals();
    read_terminal();
    if (pending_count > 0 && escape_wait_left_ms() == 0) decode_pending(true);
    act_on_signals();
}

void host_wait_for_input() {
    if (!ensure_taken()) return;
    act_on_signals();
    show_screen();
    for (;;) {
        pollfd fds[2] = {{tty_in, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
        // No timeout at all, unless a lone ESC waits to learn whether more follows.
        int timeout = pending_count > 0 ? escape_wait_left_ms() : -1;
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready == 0) {
            decode_pending(true);
            return;
        }
        if (ready > 0 && fds[0].revents != 0) {
            read_terminal();
            act_on_signals();
            return;
        }
        act_on_signals();
        show_screen();
    }
}

void host_end_process(int exit_code) {
    if (taken) {
        show_screen();  // the last frame: the caller's on a controlled launch
        give_back_terminal();
    }
    std::exit(exit_code);
}

void host_write_stdout(const char* bytes, size_t count) {
    if (!taken) {
        write_all(tty_out, bytes, count);
        return;
    }
    // While the screen is up only the bell goes out; text would run over the picture.
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == '\a') send(settings.capabilities.bel);
}

}  // namespace pc
