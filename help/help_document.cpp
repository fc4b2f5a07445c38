#include "help/help_document.h"

#include <algorithm>
#include <cstring>

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/dos.h"

namespace help {

HelpDocument help_document{nullptr, 0, -1, nullptr, 0, 0};

namespace {

constexpr const char* document_name = "QNT50.DOC";
constexpr int16_t first_slot = 1;

// Room the text must leave behind it in the arena: up to two paragraphs to reach
// the start of the CR LF paragraph's successor, and two table entries, so that at
// least one line can always be indexed.
constexpr uint32_t room_behind_text = 2 * files::paragraph_size + 4;

void store_entry(uint16_t k, uint16_t value) {
    uint8_t* entry = help_document.line_table + 2u * k;
    entry[0] = static_cast<uint8_t>(value & 0xFF);
    entry[1] = static_cast<uint8_t>(value >> 8);
}

// The paragraph after the text holds the CR LF pattern, the next one the table.
uint16_t table_paragraph_for(uint16_t size) {
    return static_cast<uint16_t>(files::memory_arena.free_paragraph + size / files::paragraph_size + 2);
}

// Lays out the document of size bytes and indexes it. False when the arena has
// no room for all of its table; what was stored then is of no use.
bool build_line_table(uint16_t size) {
    help_document.text = files::arena_address(files::memory_arena.free_paragraph, 0);
    help_document.size = size;
    help_document.entry_count = 0;
    help_document.search_position = 0;
    const uint16_t table_paragraph = table_paragraph_for(size);
    const auto pattern_paragraph = static_cast<uint16_t>(table_paragraph - 1);
    help_document.line_table = files::arena_address(table_paragraph, 0);
    if (files::arena_room(pattern_paragraph, 0) < 2) return true;  // no line can be indexed
    uint8_t* pattern = files::arena_address(pattern_paragraph, 0);
    pattern[0] = '\r';
    pattern[1] = '\n';

    const uint32_t capacity = files::arena_room(table_paragraph, 0) / 2;
    for (;;) {
        const uint16_t m = find_in_document(pattern, 2);
        if (m == not_found) break;
        // One place is always kept for the end entry.
        if (help_document.entry_count + 2u > capacity) return false;
        store_entry(help_document.entry_count++, static_cast<uint16_t>(m + 2));
    }
    if (help_document.entry_count > 0)
        store_entry(help_document.entry_count++, static_cast<uint16_t>(help_document.size + 2));
    return true;
}

// The longest start of the text, ending just before one of its CR LFs, whose
// table fits in the arena behind it: the document is cut after a whole line, so
// the pager shows only whole lines and the search never finds text that no line
// holds. 0 when not even one line fits.
uint16_t largest_cut_that_fits(uint16_t size) {
    const uint8_t* text = help_document.text;
    uint16_t best = 0;
    uint32_t line_ends = 0;  // CR LFs before the candidate cut
    for (uint32_t at = 0; at + 1 < size; ++at) {
        if (text[at] != '\r' || text[at + 1] != '\n') continue;
        // Cut at this CR LF: an entry for each CR LF before it, and the end entry.
        const auto cut = static_cast<uint16_t>(at);
        if (line_ends >= 1 && files::arena_room(table_paragraph_for(cut), 0) >= 2 * (line_ends + 1))
            best = cut;
        else if (line_ends >= 1)
            break;  // longer cuts need more room still
        ++line_ends;
        ++at;
    }
    return best;
}

}  // namespace

int16_t load_help_document() {
    if (files::open_in_search_directories(document_name, help_document.handle,
                                          files::open_for_input, first_slot, 1) != 0) {
        help_document.handle = -1;
        return 1;
    }
    const uint16_t free_paragraph = files::memory_arena.free_paragraph;
    const uint32_t room = files::arena_room(free_paragraph, 0);
    const uint32_t limit =
        std::min<uint32_t>(max_document_size, room > room_behind_text ? room - room_behind_text : 0);
    // One read; the rest of a longer file is left unread. A read that fails
    // leaves an empty document rather than a size nobody can trust.
    int32_t count = 0;
    if (limit > 0)
        count = pc::dos_read(help_document.handle, files::arena_address(free_paragraph, 0),
                             static_cast<uint16_t>(limit));
    index_help_document(static_cast<uint16_t>(count < 0 ? 0 : count));
    return 0;
}

void index_help_document(uint16_t size) {
    const uint32_t room = files::arena_room(files::memory_arena.free_paragraph, 0);
    const auto whole = static_cast<uint16_t>(std::min<uint32_t>(size, room));
    if (!build_line_table(whole)) build_line_table(largest_cut_that_fits(whole));
}

void close_help_document() {
    if (help_document.handle != -1) {
        pc::dos_close(help_document.handle);
        help_document.handle = -1;
    }
}

uint16_t find_in_document(const uint8_t* pattern, uint16_t length) {
    const uint32_t start = help_document.search_position;
    if (length == 0 || start + length > help_document.size) return not_found;
    const uint8_t* text = help_document.text;
    const uint8_t first = pattern[0];
    const uint8_t* candidate = text + start;
    // One past the last place where a match could begin.
    const uint8_t* candidates_end = text + (help_document.size - length) + 1;
    while (candidate < candidates_end) {
        candidate = static_cast<const uint8_t*>(
            std::memchr(candidate, first, static_cast<size_t>(candidates_end - candidate)));
        if (candidate == nullptr) break;
        if (std::memcmp(candidate + 1, pattern + 1, length - 1u) == 0) {
            const auto match = static_cast<uint16_t>(candidate - text);
            help_document.search_position = static_cast<uint16_t>(match + length);
            return match;
        }
        ++candidate;
    }
    return not_found;
}

uint16_t line_of_offset(uint16_t offset) {
    const uint16_t count = help_document.entry_count;
    if (count < 2) return 0;
    uint32_t x = offset;
    if (x >= help_document.size) x = help_document.size == 0 ? 0 : help_document.size - 1u;
    if (x < line_entry(0)) return 0;
    // Binary search over the lines 0..count-2: line k holds entry[k] <= x < entry[k+1].
    uint32_t low = 0;
    uint32_t high = count - 2u;
    uint32_t mid = std::min<uint32_t>(count / 2u, high);
    for (;;) {
        if (line_entry(static_cast<uint16_t>(mid)) > x)
            high = mid - 1;
        else if (line_entry(static_cast<uint16_t>(mid + 1)) <= x)
            low = mid + 1;
        else
            return static_cast<uint16_t>(mid);
        mid = (low + high) / 2;
    }
}

}  // namespace help
