#include "help/help_document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The scan in blocks needs SSE2. QNT_PORTABLE_SEARCH leaves it out, as a machine
// without SSE2 would, so that the plain scan is built and tested too.
#if defined(__SSE2__) && !defined(QNT_PORTABLE_SEARCH)
#define QNT_BLOCK_SCAN
#include <emmintrin.h>
#endif

#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "pc/dos.h"
#include "screen/message_box.h"

namespace help {

HelpDocument help_document;

namespace {

constexpr const char* document_name = "QNT50.DOC";

// Room the text must leave behind it in the arena: up to two paragraphs to reach
// the start of the CR LF paragraph's successor, and two table entries, so that at
// least one line can always be indexed.
constexpr uint32_t room_behind_text = 2 * files::paragraph_size + 4;

void store_entry(uint16_t k, uint16_t value) {
    uint8_t* entry = help_document.line_table + 2u * k;
    entry[0] = static_cast<uint8_t>(value & 0xFF);
    entry[1] = static_cast<uint8_t>(value >> 8);
}

// The scans below look for the first place from `from` to `last_start`, both
// inclusive, where the pattern begins, and give null for none. Bytes are
// compared exactly.

#if defined(QNT_BLOCK_SCAN)
// Sixteen starts at a time, keeping only those where the pattern's first and
// last bytes both stand. Both loads stay inside the text: the second one ends with
// the last byte that a match at last_start would use.
[[gnu::noinline]] const uint8_t* first_match_by_blocks(const uint8_t* from, const uint8_t* last_start, const uint8_t* pattern,
                                     uint16_t length) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(pattern[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(pattern[length - 1]));
    for (; last_start - from >= 15; from += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + length - 1));
        auto starts = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        for (; starts != 0; starts &= starts - 1) {
            const uint8_t* candidate = from + __builtin_ctz(starts);
            if (std::memcmp(candidate + 1, pattern + 1, length - 2u) == 0) return candidate;
        }
    }
    for (; from <= last_start; ++from)
        if (*from == pattern[0] && std::memcmp(from + 1, pattern + 1, length - 1u) == 0) return from;
    return nullptr;
}

// First bytes found in vain before the scan goes over to blocks.
constexpr int misses_before_blocks = 8;
#endif

// Looks for the first byte and compares the others where it occurs. That is
// fastest while the first byte is rare, as the CR of CR LF is; a keyword that
// begins with a common letter would stop it at every few bytes, so after some
// misses the rest is scanned in blocks.
[[gnu::always_inline]] inline const uint8_t* first_match(const uint8_t* from, const uint8_t* last_start,
                                                        const uint8_t* pattern, uint16_t length) {
    [[maybe_unused]] int misses = 0;
    for (const uint8_t* candidate = from; candidate <= last_start; ++candidate) {
        candidate = static_cast<const uint8_t*>(
            std::memchr(candidate, pattern[0], static_cast<size_t>(last_start - candidate) + 1));
        if (candidate == nullptr) return nullptr;
        // The second byte first: for the CR LF of the index it is all there is.
        if (length == 1 ||
            (candidate[1] == pattern[1] && (length == 2 || std::memcmp(candidate + 2, pattern + 2, length - 2u) == 0)))
            return candidate;
#if defined(QNT_BLOCK_SCAN)
        if (length >= 2 && ++misses == misses_before_blocks)
            return candidate == last_start ? nullptr : first_match_by_blocks(candidate + 1, last_start, pattern, length);
#endif
    }
    return nullptr;
}

// find_in_document, built into its callers here: the line table calls it once
// for every line of the document, where a call of its own would cost as much
// as the scan of the line.
[[gnu::always_inline]] inline uint16_t find_from_search_position(const uint8_t* pattern, uint16_t length) {
    const uint32_t start = help_document.search_position;
    if (length == 0 || start + length > help_document.size) return not_found;
    const uint8_t* text = help_document.text;
    const uint8_t* match = first_match(text + start, text + (help_document.size - length), pattern, length);
    if (match == nullptr) return not_found;
    const auto offset = static_cast<uint16_t>(match - text);
    help_document.search_position = static_cast<uint16_t>(offset + length);
    return offset;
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
        const uint16_t m = find_from_search_position(pattern, 2);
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

// Whether the file holds more than the read took: one byte more is asked for.
// The file position means nothing after the load.
bool file_goes_on(int16_t handle) {
    uint8_t byte;
    return pc::dos_read(handle, &byte, 1) == 1;
}

// The text read up to, not including, its last CR LF: a file read only in part
// is shown to its last whole line, never to a line cut in the middle. 0 when
// what was read holds no CR LF.
uint16_t end_of_last_whole_line(uint16_t size) {
    const uint8_t* text = help_document.text;
    for (uint32_t at = size; at >= 2; --at)
        if (text[at - 2] == '\r' && text[at - 1] == '\n') return static_cast<uint16_t>(at - 2);
    return 0;
}

// A document cut, longer than is read or for want of room, is shown up to its
// last whole line; the user is told once, with the number of the file's last line
// shown (the file's first line, which is never shown, is line 1). Skip goes on
// with what fits; Quit ends the program in the box.
void tell_document_cut() {
    char text[48];
    std::snprintf(text, sizeof text, "%s too long: shown to line %u", document_name,
                  static_cast<unsigned>(help_document.entry_count));
    screen::message_text = text;
    screen::message_box(screen::quit_or_skip, screen::MSG_CALLER_TEXT, screen::no_error_code);
}

}  // namespace

int16_t load_help_document() {
    if (files::open_in_search_directories(document_name, help_document.handle, files::open_for_input,
                                          files::syspath_first, files::report_failure) != 0) {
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
    const auto size_read = static_cast<uint16_t>(count < 0 ? 0 : count);
    help_document.text = files::arena_address(free_paragraph, 0);
    // The file holds more than the read took, whether the reader's own limit of
    // 65,533 bytes or the arena's room stopped it.
    const bool text_cut = count >= 0 && size_read == limit && file_goes_on(help_document.handle);
    const uint16_t size = text_cut ? end_of_last_whole_line(size_read) : size_read;
    index_help_document(size);
    // Or the table did not fit behind the whole text.
    const bool table_cut = help_document.size < size;
    if (table_cut || text_cut) tell_document_cut();
    return 0;
}

void index_help_document(uint16_t size) {
    const uint32_t room = files::arena_room(files::memory_arena.free_paragraph, 0);
    const auto whole = static_cast<uint16_t>(std::min<uint32_t>(size, room));
    if (!build_line_table(whole)) build_line_table(largest_cut_that_fits(whole));
}

void reset_help_document_for_tests() { help_document = HelpDocument{}; }

void close_help_document() {
    if (help_document.handle != -1) {
        pc::dos_close(help_document.handle);
        help_document.handle = -1;
    }
}

uint16_t find_in_document(const uint8_t* pattern, uint16_t length) { return find_from_search_position(pattern, length); }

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
