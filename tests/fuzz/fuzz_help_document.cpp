// The help document's index and search on arbitrary texts, placed as the loader
// places them, with the arena's free paragraph anywhere from its start to past its
// end. Besides the sanitizers' checks (nothing read or written outside the arena
// or the screen), the line table, the line of an offset and the search are
// compared with plain models written from their rules.
//
// Input: two bytes for the free paragraph, one for the pattern's length (0..19),
// the pattern, then the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/memory_arena.h"
#include "help/document_line.h"
#include "help/help_document.h"
#include "pc/bios.h"
#include "screen/display_setup.h"

namespace {

[[noreturn]] void mismatch(const char* what, long expected, long got) {
    std::fprintf(stderr, "mismatch in %s: expected %ld, got %ld\n", what, expected, got);
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        std::abort();
    }
}

// Where each line starts: just past each CR LF, found left to right without
// overlapping.
std::vector<uint32_t> line_starts(const std::string& text) {
    std::vector<uint32_t> starts;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        starts.push_back(static_cast<uint32_t>(at + 2));
    return starts;
}

void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    files::arena_allocate();
    pc::write_bios_byte(pc::bios_video_mode, 3);
    screen::setup_display();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    set_up_once();
    const uint16_t end = files::memory_arena.end_paragraph;
    const auto free_paragraph = static_cast<uint16_t>((data[0] | data[1] << 8) % (end + 3));
    const size_t pattern_length = std::min<size_t>(data[2] % 20, size - 3);
    const std::string pattern(reinterpret_cast<const char*>(data + 3), pattern_length);
    const uint8_t* text_bytes = data + 3 + pattern_length;
    const size_t text_size = size - 3 - pattern_length;

    // As the loader: at most 65533 bytes, and room left for the pattern and two
    // table entries behind the text.
    files::memory_arena.free_paragraph = free_paragraph;
    const uint32_t room = files::arena_room(free_paragraph, 0);
    const size_t limit = std::min<size_t>(help::max_document_size, room > 36 ? room - 36 : 0);
    const size_t placed = std::min(text_size, limit);
    if (placed > 0) std::memcpy(files::arena_address(free_paragraph, 0), text_bytes, placed);
    help::index_help_document(static_cast<uint16_t>(placed));

    const help::HelpDocument& d = help::help_document;
    check(d.size <= placed, "the document is no longer than what was placed");
    const std::string text(reinterpret_cast<const char*>(text_bytes), d.size);
    const std::vector<uint32_t> starts = line_starts(text);

    // The table: every line start of the text, then the end entry; none without
    // a CR LF. A document cut short for want of room ends just before a CR LF.
    if (d.size < placed)
        check(std::memcmp(text_bytes + d.size, "\r\n", 2) == 0, "a cut document ends before a CR LF");
    const size_t expected_count = starts.empty() ? 0 : starts.size() + 1;
    if (d.entry_count != expected_count) mismatch("entry count", long(expected_count), d.entry_count);
    for (uint16_t k = 0; k + 1 < d.entry_count; ++k)
        if (help::line_entry(k) != starts[k]) mismatch("entry", long(starts[k]), help::line_entry(k));
    if (d.entry_count > 0) {
        const uint16_t last = help::line_entry(static_cast<uint16_t>(d.entry_count - 1));
        if (last != d.size + 2u) mismatch("end entry", long(d.size) + 2, last);
        check(d.line_table + 2u * d.entry_count <= files::memory_arena.block + files::arena_size,
              "the table lies inside the arena");
    }

    // The line of an offset.
    if (d.entry_count >= 2) {
        for (uint32_t x = 0; x < d.size + 3u; x += 1 + d.size / 512) {
            const uint32_t clamped = x >= d.size ? d.size - 1u : x;
            long expected = 0;
            for (size_t k = 0; k < starts.size(); ++k)
                if (starts[k] <= clamped) expected = static_cast<long>(k);
            const uint16_t got = help::line_of_offset(static_cast<uint16_t>(x));
            if (got != expected) mismatch("line of offset", expected, got);
        }
    }

    // The search, from a few positions.
    for (uint32_t from : {0u, d.size / 3u, d.size / 2u, d.size > 0 ? d.size - 1u : 0u, uint32_t(d.size)}) {
        help::help_document.search_position = static_cast<uint16_t>(from);
        const uint16_t got =
            help::find_in_document(reinterpret_cast<const uint8_t*>(pattern.data()), static_cast<uint16_t>(pattern.size()));
        const size_t found = pattern.empty() ? std::string::npos : text.find(pattern, from);
        const long expected = found == std::string::npos ? long(help::not_found) : long(found);
        if (got != expected) mismatch("search", expected, got);
        const long position = found == std::string::npos ? long(from) : long(found + pattern.size());
        if (help::help_document.search_position != position)
            mismatch("search position", position, help::help_document.search_position);
    }

    // The first page, clipped at the screen's edge.
    for (uint16_t k = 0; k + 1 < d.entry_count && k < 23; ++k) {
        const uint16_t start = help::line_entry(k);
        const uint16_t next = help::line_entry(static_cast<uint16_t>(k + 1));
        help::draw_document_line(1, static_cast<uint16_t>(k + 2), start, static_cast<uint16_t>(next - start - 2), 0);
    }
    return 0;
}
