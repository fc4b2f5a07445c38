/*
 * Fills terminal capability strings with their parameters and keeps each result in the Sequences
 * tables, so the same cursor address, move, erase, colour or scrolling region is filled once per
 * terminal. use_capabilities must point the tables at a Capabilities before any fill function
 * runs, since each one dereferences source. Values inside the table ranges go through kept. Other
 * values, and strings too long for a slot, are filled again at each call into spare, so such a
 * view lasts only until the next one.
 */
#include "terminal/sequences.h"

#include <cstring>
#include <string>

namespace terminal {
namespace {

// A string too long for the tables (no terminal here has one), or with
// parameters beyond them.
std::string spare;

// The view points into spare, which the next unkept or overlong fill overwrites.
std::string_view unkept(const std::string& capability, int p1, int p2 = 0) {
    spare = with_parameters(capability, p1, p2);
    return spare;
}

// A slot's size holds the filled length plus one, so 0 means not yet filled even when the result
// is empty: a 9-byte string is stored with size 10.
std::string_view kept(Sequence& slot, const std::string& capability, int p1, int p2 = 0) {
    if (slot.size != 0 && slot.size != overlong_sequence) return std::string_view(slot.bytes, slot.size - 1u);
    // A slot once found too long stays marked, and its string is filled anew into spare at every
    // call.
    if (slot.size == overlong_sequence) return unkept(capability, p1, p2);
    std::string filled = with_parameters(capability, p1, p2);
    if (filled.size() > sizeof slot.bytes) {
        slot.size = overlong_sequence;
        spare = std::move(filled);
        return spare;
    }
    std::memcpy(slot.bytes, filled.data(), filled.size());
    slot.size = static_cast<uint8_t>(filled.size() + 1);
    return std::string_view(slot.bytes, filled.size());
}

}  // namespace

void use_capabilities(Sequences& sequences, const Capabilities& capabilities) {
    if (sequences.source == &capabilities) return;
    // Only a writer that changes terminals pays for this; the tables of a new
    // one are empty already, and so not even brought into memory here.
    if (sequences.source != nullptr) std::memset(static_cast<void*>(&sequences), 0, sizeof sequences);
    // Set after the memset, which cleared it along with every slot.
    sequences.source = &capabilities;
}

std::string_view fill_cursor_to(Sequences& sequences, int row, int column) {
    const std::string& cup = sequences.source->cup;
    if (row < 0 || row >= sequence_rows || column < 0 || column >= sequence_columns) return unkept(cup, row, column);
    return kept(sequences.cup[row][column], cup, row, column);
}

std::string_view fill_cursor_right(Sequences& sequences, int count) {
    const std::string& cuf = sequences.source->cuf;
    if (cuf.empty()) return std::string_view();
    if (count < 1 || count >= sequence_columns) return unkept(cuf, count);
    return kept(sequences.cuf[count], cuf, count);
}

std::string_view fill_erase_cells(Sequences& sequences, int count) {
    const std::string& ech = sequences.source->ech;
    if (ech.empty()) return std::string_view();
    // Unlike the cursor moves, erasing accepts a count equal to sequence_columns.
    if (count < 1 || count > sequence_columns) return unkept(ech, count);
    return kept(sequences.ech[count], ech, count);
}

std::string_view foreground(Sequences& sequences, int colour) {
    const std::string& setaf = sequences.source->setaf;
    if (colour < 0 || colour >= 16) return unkept(setaf, colour);
    return kept(sequences.setaf[colour], setaf, colour);
}

std::string_view scroll_region(Sequences& sequences, int top, int bottom) {
    const std::string& csr = sequences.source->csr;
    if (csr.empty()) return std::string_view();
    if (top < 0 || top >= sequence_rows || bottom < 0 || bottom >= sequence_rows) return unkept(csr, top, bottom);
    return kept(sequences.csr[top][bottom], csr, top, bottom);
}

namespace {

// Shared by the row-counted capabilities: counts 1 up to sequence_rows - 1 are kept, and an absent
// capability gives an empty view.
std::string_view by_count(Sequence (&slots)[sequence_rows], const std::string& capability, int count) {
    if (capability.empty()) return std::string_view();
    if (count < 1 || count >= sequence_rows) return unkept(capability, count);
    return kept(slots[count], capability, count);
}

}  // namespace

std::string_view scroll_reverse(Sequences& sequences, int count) {
    return by_count(sequences.rin, sequences.source->rin, count);
}

std::string_view insert_rows(Sequences& sequences, int count) {
    return by_count(sequences.il, sequences.source->il, count);
}

std::string_view delete_rows(Sequences& sequences, int count) {
    return by_count(sequences.dl, sequences.source->dl, count);
}

std::string_view background(Sequences& sequences, int colour) {
    const std::string& setab = sequences.source->setab;
    if (colour < 0 || colour >= 16) return unkept(setab, colour);
    return kept(sequences.setab[colour], setab, colour);
}

}  // namespace terminal
