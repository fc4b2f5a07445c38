/*
 * Fills in the terminal's parameterised capability strings and keeps each result in a fixed slot
 * of the Sequences tables, so a later call with the same parameters returns a view of the stored
 * bytes. Each public function picks its slot from its parameters. Where the parameters lie outside
 * a table, or the result is longer than a slot, it returns a freshly filled string that the
 * FilledIn owns. use_capabilities must come first, since every function reads sequences.source.
 */
#include "terminal/frame_sequences.h"

#include <cstring>
#include <string>

namespace terminal {
namespace {

// A string too long for the tables (no terminal here has one), or with
// parameters beyond them.
FilledIn unkept(const std::string& capability, int p1, int p2 = 0) {
    return FilledIn{{}, with_parameters(capability, p1, p2)};
}

// A slot goes from 0 either to its length plus one or to overlong_sequence, so later calls skip
// the copy attempt; e.g. a 7-byte string is stored with size 8, and kept_bytes views 8 - 1 = 7
// bytes.
FilledIn kept(Sequence& slot, const std::string& capability, int p1, int p2 = 0) {
    if (filled_in(slot)) return kept_bytes(slot);
    if (slot.size == overlong_sequence) return unkept(capability, p1, p2);
    std::string filled = with_parameters(capability, p1, p2);
    if (filled.size() > sizeof slot.bytes) {
        slot.size = overlong_sequence;
        return FilledIn{{}, std::move(filled)};
    }
    std::memcpy(slot.bytes, filled.data(), filled.size());
    // The length is at most 15 here, so size is at most 16 and never collides with
    // overlong_sequence.
    slot.size = static_cast<uint8_t>(filled.size() + 1);
    return kept_bytes(slot);
}

FilledIn by_count(Sequence (&slots)[sequence_rows], const std::string& capability, int count) {
    if (capability.empty()) return FilledIn{};
    // Slot 0 is never used: a count below 1 or of 26 or more is filled in anew on each call.
    if (count < 1 || count >= sequence_rows) return unkept(capability, count);
    return kept(slots[count], capability, count);
}

}  // namespace

void use_capabilities(Sequences& sequences, const Capabilities& capabilities) {
    // The same Capabilities object, compared by address, keeps every slot already filled.
    if (sequences.source == &capabilities) return;
    // Only a writer that changes terminals pays for this; the tables of a new
    // one are empty already, and so not even brought into memory here.
    if (sequences.source != nullptr) std::memset(static_cast<void*>(&sequences), 0, sizeof sequences);
    sequences.source = &capabilities;
}

FilledIn fill_cursor_to(Sequences& sequences, int row, int column) {
    const std::string& cup = sequences.source->cup;
    if (row < 0 || row >= sequence_rows || column < 0 || column >= sequence_columns) return unkept(cup, row, column);
    return kept(sequences.cup[row][column], cup, row, column);
}

FilledIn fill_row_address(Sequences& sequences, int row) {
    const std::string& vpa = sequences.source->vpa;
    if (vpa.empty()) return FilledIn{};
    if (row < 0 || row >= sequence_rows) return unkept(vpa, row);
    return kept(sequences.vpa[row], vpa, row);
}

FilledIn fill_cursor_right(Sequences& sequences, int count) {
    const std::string& cuf = sequences.source->cuf;
    if (cuf.empty()) return FilledIn{};
    // Counts run from 1 to 79, so a move of 80 columns is filled in each time.
    if (count < 1 || count >= sequence_columns) return unkept(cuf, count);
    return kept(sequences.cuf[count], cuf, count);
}

FilledIn fill_erase_cells(Sequences& sequences, int count) {
    const std::string& ech = sequences.source->ech;
    if (ech.empty()) return FilledIn{};
    // Unlike cuf, a count equal to sequence_columns is kept, in the extra slot ech[80], which
    // covers erasing a whole 80-column row.
    if (count < 1 || count > sequence_columns) return unkept(ech, count);
    return kept(sequences.ech[count], ech, count);
}

FilledIn foreground(Sequences& sequences, int colour) {
    const std::string& setaf = sequences.source->setaf;
    // Only colours 0 to 15 have slots; higher numbers are filled in on every call.
    if (colour < 0 || colour >= 16) return unkept(setaf, colour);
    return kept(sequences.setaf[colour], setaf, colour);
}

FilledIn background(Sequences& sequences, int colour) {
    const std::string& setab = sequences.source->setab;
    if (colour < 0 || colour >= 16) return unkept(setab, colour);
    return kept(sequences.setab[colour], setab, colour);
}

FilledIn scroll_region(Sequences& sequences, int top, int bottom) {
    const std::string& csr = sequences.source->csr;
    if (csr.empty()) return FilledIn{};
    if (top < 0 || top >= sequence_rows || bottom < 0 || bottom >= sequence_rows) return unkept(csr, top, bottom);
    return kept(sequences.csr[top][bottom], csr, top, bottom);
}

FilledIn scroll_reverse(Sequences& sequences, int count) {
    return by_count(sequences.rin, sequences.source->rin, count);
}

FilledIn insert_rows(Sequences& sequences, int count) {
    return by_count(sequences.il, sequences.source->il, count);
}

FilledIn delete_rows(Sequences& sequences, int count) {
    return by_count(sequences.dl, sequences.source->dl, count);
}

}  // namespace terminal
