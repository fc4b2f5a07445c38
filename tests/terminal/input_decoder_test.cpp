// What terminals send, decoded into what the PC's keyboard buffer and mouse
// driver receive.
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using terminal::DecoderState;
using terminal::InputEvent;
using terminal::InputKind;

std::string describe(const InputEvent& e) {
    char text[48];
    switch (e.kind) {
        case InputKind::key: std::snprintf(text, sizeof text, "%02X ", e.code); break;
        case InputKind::extended_key: std::snprintf(text, sizeof text, "00 %02X ", e.code); break;
        case InputKind::mouse_release:
            std::snprintf(text, sizeof text, "up%d@%d,%d ", e.buttons, e.column, e.row);
            break;
        case InputKind::nothing: return "";
    }
    return text;
}

// Decodes all the bytes as they would arrive at once, then as if the wait for
// more had timed out; the PC key codes (extended keys as 00 and the scan
// code) and mouse releases, in order.
std::string decode(const std::string& bytes, bool utf8 = true) {
    DecoderState state{utf8, 0};
    std::string out;
    size_t at = 0;
    bool timed_out = false;
    while (at < bytes.size()) {
        InputEvent event;
        size_t used = terminal::decode_input(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                             bytes.size() - at, timed_out, state, event);
        if (used == 0) {
            if (timed_out) return out + "STUCK";
            out += "| ";  // waits for more here
            timed_out = true;
            continue;
        }
        out += describe(event);
        at += used;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    const char* codes;
};

const Case key_cases[] = {
    // Cursor keys: CSI (normal mode), SS3 (application mode), with xterm modifiers.
    {"Up CSI", "\x1b[A", "00 48"},
    {"Down CSI", "\x1b[B", "00 50"},
    {"Right CSI", "\x1b[C", "00 4D"},
    {"Left CSI", "\x1b[D", "00 4B"},
    {"Up SS3", "\x1bOA", "00 48"},
    {"Down SS3", "\x1bOB", "00 50"},
    {"Left SS3", "\x1bOD", "00 4B"},
    {"Shift-Up xterm", "\x1b[1;2A", "00 48"},
    {"Ctrl-Left xterm", "\x1b[1;5D", "00 73"},
    {"Alt-Up xterm", "\x1b[1;3A", "00 98"},
    {"Shift-Down rxvt", "\x1b[b", "00 50"},
    {"Alt-Up rxvt", "\x1b\x1b[A", "00 98"},
    // Home and End in every form: xterm, VT220/tmux/screen/Linux, rxvt.
    {"Home CSI H", "\x1b[H", "00 47"},
    {"Home SS3 H", "\x1bOH", "00 47"},
    {"Home CSI 1~", "\x1b[1~", "00 47"},
    {"Home rxvt 7~", "\x1b[7~", "00 47"},
    {"End CSI F", "\x1b[F", "00 4F"},
    {"End SS3 F", "\x1bOF", "00 4F"},
    {"End CSI 4~", "\x1b[4~", "00 4F"},
    {"End rxvt 8~", "\x1b[8~", "00 4F"},
    {"Ctrl-Home xterm", "\x1b[1;5H", "00 77"},
    {"Ctrl-End rxvt", "\x1b[8^", "00 75"},
    // Page keys, insert and delete.
    {"PgUp", "\x1b[5~", "00 49"},
    {"PgDn", "\x1b[6~", "00 51"},
    {"Ctrl-PgUp xterm", "\x1b[5;5~", "00 84"},
    {"Ctrl-PgDn rxvt", "\x1b[6^", "00 76"},
    {"Shift-PgUp rxvt", "\x1b[5$", "00 49"},
    {"Ins", "\x1b[2~", "00 52"},
    {"Del", "\x1b[3~", "00 53"},
    // Function keys: SS3 (xterm), CSI n~ (VT220, rxvt, PuTTY), Linux console.
    {"F1 SS3", "\x1bOP", "00 3B"},
    {"F2 SS3", "\x1bOQ", "00 3C"},
    {"F3 SS3", "\x1bOR", "00 3D"},
    {"F4 SS3", "\x1bOS", "00 3E"},
    {"F1 CSI 11~", "\x1b[11~", "00 3B"},
    {"F3 CSI 13~", "\x1b[13~", "00 3D"},
    {"F5", "\x1b[15~", "00 3F"},
    {"F6", "\x1b[17~", "00 40"},
    {"F7", "\x1b[18~", "00 41"},
    {"F8", "\x1b[19~", "00 42"},
    {"F9", "\x1b[20~", "00 43"},
    {"F10", "\x1b[21~", "00 44"},
    {"F11", "\x1b[23~", "00 85"},
    {"F12", "\x1b[24~", "00 86"},
    {"F1 Linux console", "\x1b[[A", "00 3B"},
    {"F3 Linux console", "\x1b[[C", "00 3D"},
    {"F5 Linux console", "\x1b[[E", "00 3F"},
    {"Shift-F3 xterm", "\x1b[1;2R", "00 56"},
    {"Shift-F3 old xterm SS3", "\x1bO2R", "00 56"},
    {"Ctrl-F5 xterm", "\x1b[15;5~", "00 62"},
    {"Alt-F10 xterm", "\x1b[21;3~", "00 71"},
    {"Shift-F3 rxvt", "\x1b[25~", "00 56"},
    {"Shift-Tab", "\x1b[Z", "00 0F"},
    // Alt: an ESC prefix, or the 8th bit.
    {"Alt-S ESC prefix", "\x1bs", "00 1F"},
    {"Alt-S capital", "\x1bS", "00 1F"},
    {"Alt-Q", "\x1bq", "00 10"},
    {"Alt-M", "\x1bm", "00 32"},
    {"Alt-1", "\x1b" "1", "00 78"},
    {"Alt-0", "\x1b" "0", "00 81"},
    {"Alt-Backspace", "\x1b\x7f", "00 0E"},
    {"Alt-S 8-bit meta", "\xf3", "| 00 1F"},
    {"Alt-A 8-bit meta before a key", "\xe1" "a", "00 1E 61"},
    {"Alt-O after the wait", "\x1bO", "| 00 18"},
    // Control and ordinary keys.
    {"Enter", "\r", "0D"},
    {"Ctrl-J", "\n", "0A"},
    {"Tab", "\t", "09"},
    {"Backspace DEL", "\x7f", "08"},
    {"Backspace BS", "\b", "08"},
    {"Ctrl-Z is a key", "\x1a", "1A"},
    {"Ctrl-@", std::string(1, '\0'), "00 03"},
    {"letters", "aZ5", "61 5A 35"},
    // Esc alone waits for the rest of a sequence, then is Esc.
    {"Esc", "\x1b", "| 1B"},
    {"Esc twice", "\x1b\x1b", "| 1B 1B"},
    // Characters typed in UTF-8 that the PC's character set has.
    {"e acute", "\xc3\xa9", "82"},
    {"pound sign", "\xc2\xa3", "9C"},
    {"box corner", "\xe2\x94\x8c", "DA"},
    {"smiling face", "\xe2\x98\xba", "01"},
    {"no such character", "\xe2\x82\xac", ""},
    {"the start of a character that never ends", "\xc3", "| 00 2E"},
    // Sequences that mean nothing to the PC are dropped whole.
    {"focus in", "\x1b[I" "a", "61"},
    {"bracketed paste marks", "\x1b[200~x\x1b[201~", "78"},
    {"cursor position report", "\x1b[12;40R" "b", "62"},
    {"private reply", "\x1b[?1;2c" "c", "63"},
    {"kitty key", "\x1b[97;5u" "d", "64"},
    {"a long run of parameters", "\x1b[" + std::string(40, '1') + "~x", "78"},
    {"cursor position report on row 1", "\x1b[1;40R", ""},
    {"keys typed together", "\x1b[A\x1b[Bq", "00 48 00 50 71"},
};

TEST(InputDecoder, KeysInTheirCommonEncodings) {
    for (const Case& c : key_cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
}

const Case mouse_cases[] = {
    {"SGR left press and release", "\x1b[<0;12;5M\x1b[<0;12;5m", "up1@12,5"},
    {"SGR right release", "\x1b[<2;3;25M\x1b[<2;3;25m", "up2@3,25"},
    {"SGR release without a press", "\x1b[<0;80;1m", "up1@80,1"},
    {"SGR middle button is no button of the PC", "\x1b[<1;5;5M\x1b[<1;5;5m", ""},
    {"SGR wheel", "\x1b[<64;5;5M\x1b[<65;5;5M", ""},
    {"SGR drag", "\x1b[<32;5;5M", ""},
    {"SGR left release with Ctrl held", "\x1b[<16;7;8m", "up1@7,8"},
    {"X10 left press and release", "\x1b[M !%\x1b[M#!%", "up1@1,5"},
    {"X10 right press and release", std::string("\x1b[M\x22") + char(32 + 80) + char(32 + 25) + "\x1b[M#" +
                                        char(32 + 80) + char(32 + 25), "up2@80,25"},
    {"X10 release of nothing pressed", "\x1b[M#!!", ""},
    {"X10 report cut short", "\x1b[M ", "|"},
    {"SGR report then a key", "\x1b[<0;2;3Mx\x1b[<0;2;3mq", "78 up1@2,3 71"},
};

TEST(InputDecoder, MouseButtonReleases) {
    for (const Case& c : mouse_cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
}

TEST(InputDecoder, HighBytesOutsideUtf8AreMeta) {
    EXPECT_EQ(decode("\xf3", false), "00 1F");
    EXPECT_EQ(decode("\xc3\xa9", false), "00 2E");  // meta-C; meta-) is no key of the PC
}

TEST(InputDecoder, IncompleteSequencesWaitInsteadOfGuessing) {
    DecoderState state{true, 0};
    InputEvent event;
    for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[<0;1",
                               "\x1b[M", "\x1b[M ", "\x1b[[", "\xe2\x94", "\x1b\x1b"}) {
        std::string bytes = prefix;
        EXPECT_EQ(terminal::decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false,
                                         state, event),
                  0u)
            << "prefix of " << bytes.size() << " bytes";
    }
}

}  // namespace
