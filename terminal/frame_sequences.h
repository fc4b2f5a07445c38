#pragma once
// The capabilities that take parameters (cursor position, cursor right, erase,
// colours, scrolling), filled in once for each set of parameters and kept:
// filling in a terminfo string costs hundreds of instructions, and a page of
// text moves the cursor and changes colour dozens of times. Fixed tables,
// filled in only as they are needed, so that starting costs nothing and a
// frame allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/capabilities.h"

namespace terminal {

constexpr int sequence_rows = 26;  // the PC's 25 rows and a notice row below them
constexpr int sequence_columns = 80;

// One filled-in string. size: 0 while not filled in, else 1 + its length;
// overlong_sequence when it does not fit here (filled in anew each time).
struct Sequence {
    uint8_t size;
    char bytes[15];
};
constexpr uint8_t overlong_sequence = 0xFF;

struct Sequences {
    const Capabilities* source;  // the capabilities the strings come from
    Sequence cup[sequence_rows][sequence_columns];
    Sequence vpa[sequence_rows];     // by row
    Sequence cuf[sequence_columns];  // by count
    Sequence ech[sequence_columns + 1];
    Sequence setaf[16], setab[16];
    Sequence csr[sequence_rows][sequence_rows];  // by top and bottom row
    // By the number of rows.
    Sequence rin[sequence_rows], il[sequence_rows], dl[sequence_rows];
};

// Forgets the strings filled in from other capabilities.
void use_capabilities(Sequences& sequences, const Capabilities& capabilities);

// A string filled in: a view of the bytes kept in the tables, valid until
// use_capabilities; or, where the tables cannot keep it (too long for a slot,
// or parameters beyond them), the string itself, held here, so that nothing
// called later changes what it shows. Empty when the terminal lacks the
// capability.
struct FilledIn {
    std::string_view kept;
    std::string unkept;

    std::string_view bytes() const { return unkept.empty() ? kept : std::string_view(unkept); }
    int size() const { return static_cast<int>(bytes().size()); }
    bool empty() const { return bytes().empty(); }
};

FilledIn fill_cursor_to(Sequences& sequences, int row, int column);
FilledIn fill_row_address(Sequences& sequences, int row);
FilledIn fill_cursor_right(Sequences& sequences, int count);
FilledIn fill_erase_cells(Sequences& sequences, int count);
FilledIn foreground(Sequences& sequences, int colour);
FilledIn background(Sequences& sequences, int colour);
FilledIn scroll_region(Sequences& sequences, int top, int bottom);
// By `count` rows: reverse (the rows move down), insert rows, delete rows.
// Only the terminal's strings that take the count.
FilledIn scroll_reverse(Sequences& sequences, int count);
FilledIn insert_rows(Sequences& sequences, int count);
FilledIn delete_rows(Sequences& sequences, int count);

// The strings of the cursor and erasing, as they were filled in before, or else filled in now.
inline bool filled_in(const Sequence& slot) { return slot.size != 0 && slot.size != overlong_sequence; }
inline FilledIn kept_bytes(const Sequence& slot) { return FilledIn{std::string_view(slot.bytes, slot.size - 1u), {}}; }

inline FilledIn cursor_to(Sequences& sequences, int row, int column) {
    if (row >= 0 && row < sequence_rows && column >= 0 && column < sequence_columns &&
        filled_in(sequences.cup[row][column]))
        return kept_bytes(sequences.cup[row][column]);
    return fill_cursor_to(sequences, row, column);
}
inline FilledIn row_address(Sequences& sequences, int row) {
    if (row >= 0 && row < sequence_rows && filled_in(sequences.vpa[row])) return kept_bytes(sequences.vpa[row]);
    return fill_row_address(sequences, row);
}
inline FilledIn cursor_right(Sequences& sequences, int count) {
    if (count > 0 && count < sequence_columns && filled_in(sequences.cuf[count]))
        return kept_bytes(sequences.cuf[count]);
    return fill_cursor_right(sequences, count);
}
inline FilledIn erase_cells(Sequences& sequences, int count) {
    if (count > 0 && count <= sequence_columns && filled_in(sequences.ech[count]))
        return kept_bytes(sequences.ech[count]);
    return fill_erase_cells(sequences, count);
}

}  // namespace terminal
