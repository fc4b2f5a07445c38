#pragma once
// The help document in memory: its text, read whole into the arena, and the line
// table that indexes it by CR LF. Loaded once, on the first topic, and kept with
// its file open until the program ends.
#include <cstdint>

namespace help {

struct HelpDocument {
    uint8_t* text = nullptr;        // first byte of the text, in the arena
    uint16_t size = 0;              // bytes of text
    int16_t handle = -1;            // the open file; -1 while the document is not loaded
    uint8_t* line_table = nullptr;  // the LineTable, in the arena: two bytes an entry, low first
    uint16_t entry_count = 0;       // entries, the end entry included; 0 without any CR LF
    uint16_t search_position = 0;   // where the next find_in_document starts
};
extern HelpDocument help_document;

// find_in_document's answer when there is no match.
constexpr uint16_t not_found = 0xFFFF;

// The most text that is read. The end entry lies two bytes past the text and must
// still be a 16-bit offset, so one byte less than 65534.
constexpr uint16_t max_document_size = 65533;

// Opens "QNT50.DOC" through the search directories, reads it to the arena's free
// paragraph and indexes it. A file longer than is read, or than the arena holds
// with its table, is kept to its last whole line that fits, and the user is told
// once. 0: loaded; 1: not opened (the user has been told).
int16_t load_help_document();

// Lays the CR LF paragraph and the line table behind size bytes of text that stand
// at offset 0 of the arena's free paragraph, and indexes them. When the arena has
// no room for the whole table, the document is cut after the last line that could
// be indexed (size shrinks with it).
void index_help_document(uint16_t size);

// Closes the document's file if it was opened.
void close_help_document();

// Not loaded, as at load, for tests that share one process; the file itself is
// closed with the PC's files.
void reset_help_document_for_tests();

// The first match of the pattern that starts at or after search_position, or
// not_found. A match moves search_position just past it.
uint16_t find_in_document(const uint8_t* pattern, uint16_t length);

// The index k of the line with entry[k] <= offset < entry[k+1]; offsets at or past
// the end count as the text's last byte, offsets before line 0 as line 0.
uint16_t line_of_offset(uint16_t offset);

// Entry k of the line table: the offset at which line k starts.
inline uint16_t line_entry(uint16_t k) {
    const uint8_t* entry = help_document.line_table + 2u * k;
    return static_cast<uint16_t>(entry[0] | entry[1] << 8);
}

// Lines of the document: entry_count - 1, or 0 without a table.
inline uint16_t line_count() {
    return help_document.entry_count == 0 ? 0 : static_cast<uint16_t>(help_document.entry_count - 1);
}

}  // namespace help
