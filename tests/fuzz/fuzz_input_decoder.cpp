// The terminal input decoder on arbitrary bytes, split into reads in any way
// and with the escape wait running out at any moment, decoded as the front
// end decodes what it reads. Besides the sanitizers' checks:
// - every event is one the PC can take: a key code or scan code other than 0,
//   a release of the left or right button (or both) on a cell counted from 1,
//   a wheel notch of one;
// - every answer uses bytes, except "incomplete", which uses none and comes
//   only while the wait has not run out and no more than the longest sequence
//   (and rxvt's ESC before it) is waiting, so the front end's buffer never
//   fills with a sequence that is still open;
// - as long as the wait does not run out between reads, the events are the
//   same however the bytes are split into reads: each read is decoded as far
//   as it can be and the rest waits for the next.
//
// Input: one byte that seeds the split into reads, one that seeds the moments
// the wait runs out (its lowest bit: typed characters in UTF-8 or not), then
// the bytes from the terminal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "terminal/input_decoder.h"

namespace {

using terminal::DecodeResult;
using terminal::Decoded;
using terminal::DecoderState;
using terminal::InputEvent;
using terminal::InputKind;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        std::abort();
    }
}

void check_event(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::key: check(e.code != 0, "a key's code is 1..255"); break;
        case InputKind::extended_key: check(e.code != 0, "a scan code is 1..255"); break;
        case InputKind::mouse_release:
            check(e.buttons >= 1 && e.buttons <= 3, "a release is of the left or the right button");
            check(e.column >= 1 && e.row >= 1, "a release is on a cell counted from 1");
            break;
        case InputKind::wheel: check(e.notches == 1 || e.notches == -1, "a wheel event is one notch"); break;
        default: check(false, "an event of a known kind");
    }
}

bool same_event(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.code == b.code && a.buttons == b.buttons && a.notches == b.notches &&
           a.column == b.column && a.row == b.row;
}

// What the front end keeps between reads: the bytes still waiting and the decoder's state.
struct Reader {
    std::vector<uint8_t> pending;
    DecoderState state;
    std::vector<InputEvent> events;
};

// Decodes what is waiting, as far as it goes; with timed_out, all of it.
void decode_pending(Reader& r, bool timed_out) {
    size_t used = 0;
    while (used < r.pending.size()) {
        const size_t count = r.pending.size() - used;
        const Decoded d = terminal::decode_input(r.pending.data() + used, count, timed_out, r.state);
        if (d.result == DecodeResult::incomplete) {
            check(d.used == 0, "incomplete uses nothing");
            check(!timed_out, "once the wait ran out every byte is decided");
            check(count <= terminal::longest_sequence + 1, "no more than the longest sequence waits");
            break;
        }
        check(d.used >= 1 && d.used <= count, "an answer uses bytes of those there are");
        if (d.result == DecodeResult::accepted) {
            check_event(d.event);
            r.events.push_back(d.event);
        } else {
            check(d.result == DecodeResult::dropped, "a known result");
        }
        used += d.used;
    }
    r.pending.erase(r.pending.begin(), r.pending.begin() + static_cast<std::ptrdiff_t>(used));
    if (timed_out) check(r.pending.empty(), "nothing is left once the wait ran out");
}

// A small generator of read lengths and timeouts from a seed byte.
struct Dice {
    uint32_t x;
    uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
};

// Reads of the lengths the dice give (mostly short, sometimes long), decoded
// after each; the wait runs out after a read when the timing dice say so
// (never, without them), and at the end.
Reader read_in_pieces(const uint8_t* bytes, size_t size, bool utf8, Dice split, Dice* timing) {
    Reader r{{}, DecoderState{utf8, 0}, {}};
    size_t at = 0;
    while (at < size) {
        const uint32_t roll = split.next();
        size_t length = roll % 8 == 0 ? 1 + roll / 8 % 200 : 1 + roll / 8 % 6;
        if (length > size - at) length = size - at;
        r.pending.insert(r.pending.end(), bytes + at, bytes + at + length);
        at += length;
        decode_pending(r, timing && timing->next() % 4 == 0);
    }
    decode_pending(r, true);
    return r;
}

void expect_same(const Reader& expected, const Reader& got, const char* how) {
    bool same = expected.events.size() == got.events.size() &&
                expected.state.buttons_down == got.state.buttons_down;
    for (size_t i = 0; same && i < got.events.size(); ++i) same = same_event(expected.events[i], got.events[i]);
    if (!same) {
        std::fprintf(stderr, "the events differ when the bytes come %s: %zu events against %zu at once\n", how,
                     got.events.size(), expected.events.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t split_seed = data[0], timing_seed = data[1];
    const bool utf8 = (timing_seed & 1) == 0;
    const uint8_t* bytes = data + 2;
    const size_t count = size - 2;

    // All at once.
    Reader at_once{{bytes, bytes + count}, DecoderState{utf8, 0}, {}};
    decode_pending(at_once, false);
    decode_pending(at_once, true);

    // One byte a read, and reads of the lengths the split seed gives.
    Reader byte_by_byte{{}, DecoderState{utf8, 0}, {}};
    for (size_t i = 0; i < count; ++i) {
        byte_by_byte.pending.push_back(bytes[i]);
        decode_pending(byte_by_byte, false);
    }
    decode_pending(byte_by_byte, true);
    expect_same(at_once, byte_by_byte, "one a read");
    expect_same(at_once, read_in_pieces(bytes, count, utf8, Dice{0x9E3779B9u ^ split_seed}, nullptr),
                "in pieces");

    // The wait running out between reads changes what a sequence means (a lone
    // ESC is Esc), so only the checks on each answer apply.
    Dice timing{0x85EBCA6Bu ^ (uint32_t{timing_seed} << 8)};
    read_in_pieces(bytes, count, utf8, Dice{0x9E3779B9u ^ split_seed}, &timing);
    return 0;
}
