// The real viewer in the terminals people run it in, driven by one key script.
// After every key the screen it drew bit by bit must be the screen it draws
// whole: a full repaint (the viewer redraws everything on a resize notice, here
// sent at the same size) must change no cell, in glyph, colours or attributes.
// A cell the viewer believes blank while the terminal shows it coloured, or a
// line the terminal scrolled other than the viewer thought, shows here.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/real_terminals/key_script.h"
#include "tests/real_terminals/picture.h"
#include "tests/real_terminals/session.h"
#include "tests/real_terminals/viewer_process.h"

namespace {

using session::Case;
using session::Host;

std::vector<Case> matrix() {
    struct Size {
        int rows, columns;
    };
    const Size sizes[] = {{24, 80}, {25, 80}, {43, 132}};
    std::vector<Case> cases;
    auto add = [&](Host host, const char* term, bool every_size) {
        for (const Size& size : sizes) {
            if (!every_size && size.rows != 24) continue;
            for (bool controlled : {true, false}) cases.push_back(Case{host, term, size.rows, size.columns, controlled});
        }
    };
    // tmux with the descriptions it is meant to be used with, and a VT100's,
    // whose scrolling differs, in windows of every size.
    add(Host::tmux, "tmux-256color", true);
    add(Host::tmux, "screen-256color", true);
    add(Host::tmux, "vt100", true);
    // GNU screen, where the viewer asks for no mouse reports: screen 4.9
    // holds a lone Esc back while any are on.
    add(Host::screen, "screen", true);
    // A VT100 has 24 rows; the others any size.
    for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "screen", "linux", "xterm-mono"})
        add(Host::libvterm, term, true);
    add(Host::libvterm, "vt100", false);
    return cases;
}

struct ScriptRun {
    session::Session s;
    picture::Picture shown{};  // after the last step

    ~ScriptRun() { session::close(s); }

    // After a step: the screen is no blank one, holds the text the step
    // brings up, differs from the one before, and equals a full repaint.
    void check(const key_script::Step& step) {
        SCOPED_TRACE(step.name);
        const picture::Picture drawn = picture::of(s.outer.screen);
        const int glyphs = picture::glyph_cells(drawn);
        EXPECT_GT(glyphs, 0) << "an empty screen";
        if (!step.shows.empty()) {
            EXPECT_TRUE(picture::holds(drawn, step.shows)) << step.shows << " is not shown:\n" << picture::text(drawn);
        }
        if (!shown.cells.empty()) {
            EXPECT_FALSE(picture::differences(shown, drawn).empty()) << "nothing changed";
        }
        if (s.c.host == Host::tmux && s.c.controlled) {
            // A controlled launch leaves the caller's scrollback alone.
            EXPECT_EQ(session::history_size(s), 0) << "lines went into tmux's history";
        }
        // The repaint writes at least every glyph again: so it did happen.
        const long long written = viewer_process::bytes_written(s.viewer);
        kill(s.viewer, SIGWINCH);
        ASSERT_TRUE(session::settle(s, written + glyphs))
            << "no full repaint after a resize notice: " << viewer_process::bytes_written(s.viewer) - written
            << " bytes written for " << glyphs << " glyphs shown:\n"
            << picture::text(drawn);
        const picture::Picture repainted = picture::of(s.outer.screen);
        const std::string wrong = picture::differences(repainted, drawn);
        EXPECT_TRUE(wrong.empty()) << session::name_of(s.c) << ", after " << step.name
                                   << ": the screen drawn step by step differs from a full repaint:\n"
                                   << wrong;
        // The repaint's clear may put the screen into tmux's history.
        session::clear_history(s);
        shown = repainted;
    }

    // Sends the step's keys; false for the wheel when nobody asked the
    // terminal for mouse reports.
    bool press(const key_script::Step& step, long long& written) {
        const bool wheel = step.action == key_script::Action::wheel_down || step.action == key_script::Action::wheel_up;
        if (wheel && s.outer.screen.mouse == VTERM_PROP_MOUSE_NONE) return false;
        const std::string bytes = key_script::bytes_of(s.outer.screen, step);
        written = viewer_process::bytes_written(s.viewer);
        pty_run::type(s.outer, bytes);
        return true;
    }
};

// How long a key may take to show: generous, since each case runs beside
// others on a loaded machine, yet short enough that a lost key does not hold
// the run up for long.
constexpr int key_deadline_ms = 10000;

class Matrix : public testing::TestWithParam<Case> {};

TEST_P(Matrix, EveryStepOfTheKeyScriptEqualsAFullRepaint) {
    ScriptRun r;
    const std::string error = session::open(r.s, GetParam());
    ASSERT_EQ(error, "");
    ASSERT_TRUE(session::settle(r.s)) << "the viewer's first screen did not come";
    r.check(key_script::Step{"start", key_script::Action::key, 0, 0,
                             GetParam().controlled ? "(A)  Keyword search" : ""});
    for (const key_script::Step& step : key_script::steps(GetParam().controlled)) {
        long long written = 0;
        if (!r.press(step, written)) {
            // The wheel, where the viewer asked for no mouse reports: only a
            // description without a mouse, and inside GNU screen.
            EXPECT_TRUE(std::string(GetParam().term) == "vt100" || GetParam().host == Host::screen)
                << "no mouse reports asked for, so no " << step.name;
            continue;
        }
        // A lost key fails its step; the script goes on from where the viewer is.
        if (!session::settle(r.s, written, key_deadline_ms)) {
            ADD_FAILURE() << session::name_of(GetParam()) << ": nothing drawn after " << step.name;
            continue;
        }
        r.check(step);
        if (testing::Test::HasFatalFailure()) return;
    }
    long long written = 0;
    r.press(key_script::quit(), written);
    EXPECT_EQ(session::wait_for_end(r.s), 0);
    const picture::Picture last = picture::of(r.s.outer.screen);
    if (GetParam().controlled) {
        EXPECT_TRUE(picture::holds(last, "(A)  Keyword search")) << "the last frame is not left:\n" << picture::text(last);
        if (r.s.c.host == Host::tmux) {
            EXPECT_EQ(session::history_size(r.s), 0) << "lines went into tmux's history";
        }
    } else if (std::string(GetParam().term) != "vt100") {  // a VT100 has no alternate screen
        EXPECT_FALSE(picture::holds(last, "(A)  Keyword search")) << "the caller's screen did not come back";
    }
}

INSTANTIATE_TEST_SUITE_P(RealTerminals, Matrix, testing::ValuesIn(matrix()),
                         [](const testing::TestParamInfo<Case>& info) { return session::name_of(info.param); });

}  // namespace
