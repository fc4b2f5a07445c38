// What terminals send, decoded into what the PC's keyboard buffer and mouse
// driver receive.
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using terminal::DecodeResult;
using terminal::Decoded;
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
        case InputKind::wheel: std::snprintf(text, sizeof text, "wheel%+d ", e.notches); break;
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
        const Decoded d = terminal::decode_input(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                                 bytes.size() - at, timed_out, state);
        if (d.result == DecodeResult::incomplete) {
            if (timed_out || d.used != 0) return out + "STUCK";
            out += "| ";  // waits for more here
            timed_out = true;
            continue;
        }
        if (d.used == 0) return out + "NOTHING USED";
        if (d.result == DecodeResult::accepted) out += describe(d.event);
        at += d.used;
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
    // What xterm's Meta-s sends with metaSendsEscape off: in UTF-8 the letter
    // o acute, which the search field takes; Alt-S comes as ESC s.
    {"o acute (Meta-s with the 8th bit)", "\xc3\xb3", "A2"},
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

// The wheel is buttons 64 (away from the user) and 65 (toward), pressed and
// never released; in X10 form the button byte is 32 more.
const Case wheel_cases[] = {
    {"SGR away", "\x1b[<64;5;5M", "wheel-1"},
    {"SGR toward", "\x1b[<65;80;25M", "wheel+1"},
    {"SGR notches in a row", "\x1b[<65;5;5M\x1b[<65;5;6M\x1b[<64;5;6M", "wheel+1 wheel+1 wheel-1"},
    {"SGR with Ctrl held", "\x1b[<81;5;5M", "wheel+1"},
    {"SGR wheel off the PC's screen", "\x1b[<65;200;60M", "wheel+1"},
    {"SGR release of a wheel button is no second notch", "\x1b[<64;5;5M\x1b[<64;5;5m", "wheel-1"},
    {"SGR sideways wheel", "\x1b[<66;5;5M\x1b[<67;5;5M", ""},
    {"SGR wheel with motion", "\x1b[<96;5;5M", ""},
    {"X10 away", "\x1b[M`%%", "wheel-1"},
    {"X10 toward", "\x1b[Ma%%", "wheel+1"},
    {"X10 wheel is not a click", "\x1b[M !%\x1b[Ma!%\x1b[M#!%", "wheel+1 up1@1,5"},
    {"X10 wheel leaves a held button held", "\x1b[M\"!%\x1b[M`!%\x1b[M#!%", "wheel-1 up2@1,5"},
    {"wheel between keys", "a\x1b[<65;1;1Mb", "61 wheel+1 62"},
};

TEST(InputDecoder, WheelNotches) {
    for (const Case& c : wheel_cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
}

// A report that no real window could send (a cell at 0, or past the 65535
// cells a side a terminal can have) is dropped whole, press and wheel alike,
// rather than cut down to some cell of the screen.
const Case out_of_range_cases[] = {
    {"SGR the largest window's last cell", "\x1b[<0;65535;65535m", "up1@65535,65535"},
    {"SGR column past 65535", "\x1b[<0;65537;25m", ""},
    {"SGR row past 65535", "\x1b[<0;1;65561m", ""},
    {"SGR both past, as 16 bits would make cell 1,25", "\x1b[<0;65537;65561m", ""},
    {"SGR far past", "\x1b[<0;99999999999;5m", ""},
    {"SGR column 0", "\x1b[<0;0;5m", ""},
    {"SGR row 0", "\x1b[<2;5;0m", ""},
    {"SGR wheel past 65535", "\x1b[<65;70000;1M", ""},
    {"SGR press past 65535 holds no button", "\x1b[<0;70000;1M\x1b[M#!!", ""},
    {"SGR buttons from 8 on are none of the PC's", "\x1b[<128;5;5m\x1b[<256;5;5m", ""},
    {"X10 column past 223 (sent as 0)", std::string("\x1b[M#") + '\0' + "%", ""},
    {"X10 row byte below 33", "\x1b[M# \x1f", ""},
    {"X10 button byte below 32", "\x1b[M\x1f!!", ""},
    {"a dropped report spoils nothing after it", "\x1b[<0;0;0m\x1b[<0;2;3mz", "up1@2,3 7A"},
};

TEST(InputDecoder, ReportsOutsideAnyScreenAreDropped) {
    for (const Case& c : out_of_range_cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
}

TEST(InputDecoder, HighBytesOutsideUtf8AreMeta) {
    EXPECT_EQ(decode("\xf3", false), "00 1F");
    EXPECT_EQ(decode("\xc3\xa9", false), "00 2E");  // meta-C; meta-) is no key of the PC
}

TEST(InputDecoder, IncompleteSequencesWaitInsteadOfGuessing) {
    DecoderState state{true, 0};
    for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[<0;1",
                               "\x1b[M", "\x1b[M ", "\x1b[[", "\xe2\x94", "\x1b\x1b"}) {
        std::string bytes = prefix;
        const Decoded d =
            terminal::decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, state);
        EXPECT_EQ(d.result, DecodeResult::incomplete) << "prefix of " << bytes.size() << " bytes";
        EXPECT_EQ(d.used, 0u);
    }
}

// No terminal sends a sequence longer than the decoder waits for: one still
// open at that length is dropped as far as it came, and what follows is read
// on its own, so the wait never holds more than that.
TEST(InputDecoder, ASequenceStillOpenAtTheLongestLengthIsDropped) {
    const std::string longest_csi = "\x1b[" + std::string(terminal::longest_sequence - 3, '1') + "~";
    const std::string longest_ss3 = "\x1bO" + std::string(terminal::longest_sequence - 3, ';') + "P";
    const std::string open_csi = "\x1b[" + std::string(terminal::longest_sequence - 2, '1');
    const std::string open_ss3 = "\x1bO" + std::string(terminal::longest_sequence - 2, ';');
    const Case cases[] = {
        {"CSI of the longest length, its number no key", longest_csi + "x", "78"},
        {"SS3 of the longest length", longest_ss3 + "x", "00 3B 78"},
        {"CSI one byte longer: its final byte is a key", open_csi + "~x", "7E 78"},
        {"CSI run on: the rest of the run is typed", open_csi + "12", "31 32"},
        {"SS3 one byte longer", open_ss3 + "P", "50"},
        {"rxvt's ESC before one of the longest length: Alt-F1", "\x1b" + longest_ss3, "00 68"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.codes) << c.name;

    DecoderState state{true, 0};
    for (const std::string& open : {open_csi, open_ss3, "\x1b" + open_ss3}) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(open.data());
        EXPECT_EQ(terminal::decode_input(bytes, open.size(), false, state).result, DecodeResult::incomplete);
        const std::string one_more = open + "1";
        EXPECT_EQ(terminal::decode_input(reinterpret_cast<const uint8_t*>(one_more.data()), one_more.size(), false,
                                         state)
                      .result,
                  DecodeResult::dropped)
            << one_more.size() << " bytes";
    }
}

}  // namespace
