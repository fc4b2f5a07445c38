// Benchmarks of the help document: loading and indexing a document of the largest
// size read, against a plain read + memchr loop over the same file; the line of an
// offset; a search through the whole document that finds nothing; drawing a page;
// and paging in the pager itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_host.h"
#include "files/memory_arena.h"
#include "files/search_directories.h"
#include "help/document_line.h"
#include "help/help_document.h"
#include "help/pager.h"
#include "pc/bios.h"
#include "pc/dos_path.h"
#include "pc/keyboard.h"
#include "screen/display_setup.h"
#include "screen/screen_scheme.h"
#include "screen/text_output.h"

namespace {

std::string host_path;    // the document's file on the host
std::string dos_prefix;   // its directory as a search directory
const char* text_source;  // what the text was made from

// The largest document that is read, made of the bundled document's lines when
// the build has made it, else of lines like a help text's.
std::string make_document() {
    std::string source;
    if (std::ifstream in{QNT_BUNDLED_DOC, std::ios::binary})
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    text_source = source.empty() ? "generated lines" : QNT_BUNDLED_DOC;
    if (source.empty()) {
        source = "QUENTARA 5.0 HELP";
        for (int k = 0; k < 400; ++k) {
            char line[96];
            std::snprintf(line, sizeof line, "\r\n%s%d copies the disk image to the target, verifying each track.",
                          k % 5 == 0 ? "\t" : "", k);
            source += line;
            if (k % 7 == 0) source += "\r\n";
        }
    }
    std::string text;
    while (text.size() < help::max_document_size) text += source + "\r\n";
    text.resize(help::max_document_size);
    return text;
}

void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    files::arena_allocate();
    ++files::memory_arena.free_paragraph;  // as at the end of start-up
    pc::write_bios_byte(pc::bios_video_mode, 3);
    screen::setup_display();

    char directory[] = "/tmp/qnt_bench_XXXXXX";
    if (!mkdtemp(directory)) std::abort();
    host_path = std::string(directory) + "/QNT50.DOC";
    std::ofstream(host_path, std::ios::binary) << make_document();
    dos_prefix = pc::dos_path_of(directory) + "\\";
    for (const char*& slot : files::search_directories.slots) slot = dos_prefix.c_str();
    help::help_document.handle = -1;
    help::load_help_document();
}

void load_and_index() {
    help::close_help_document();
    help::load_help_document();
}

// The same work in plain C: read the file whole and note where each line starts.
uint16_t plain_offsets[help::max_document_size / 2 + 2];
uint8_t plain_buffer[help::max_document_size];

size_t plain_read_and_memchr() {
    const int fd = ::open(host_path.c_str(), O_RDONLY);
    const ssize_t n = ::read(fd, plain_buffer, sizeof plain_buffer);
    size_t count = 0;
    if (n > 1) {
        const uint8_t* end = plain_buffer + n - 1;  // a CR must have its LF inside
        for (const uint8_t* p = plain_buffer;
             (p = static_cast<const uint8_t*>(std::memchr(p, '\r', static_cast<size_t>(end - p)))); ++p)
            if (p[1] == '\n') plain_offsets[count++] = static_cast<uint16_t>(p - plain_buffer + 2);
        plain_offsets[count++] = static_cast<uint16_t>(n + 2);
    }
    ::close(fd);
    return count;
}

void BM_LoadAndIndex(benchmark::State& state) {
    set_up();
    for (auto _ : state) load_and_index();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * help::help_document.size);
    state.counters["lines"] = help::line_count();
    state.SetLabel(text_source);
}
BENCHMARK(BM_LoadAndIndex);

void BM_PlainReadAndMemchr(benchmark::State& state) {
    set_up();
    size_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = plain_read_and_memchr());
    state.counters["lines"] = static_cast<double>(count - 1);
}
BENCHMARK(BM_PlainReadAndMemchr);

// Both, one after the other in each iteration, so that the machine's noise falls
// on both alike; the counter is their ratio.
void BM_LoadAndIndexOverPlain(benchmark::State& state) {
    set_up();
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, plain{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        load_and_index();
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(plain_read_and_memchr());
        const auto t2 = clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(plain.count());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / state.iterations();
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / state.iterations();
}
BENCHMARK(BM_LoadAndIndexOverPlain);

void BM_LineOfOffsetEveryByte(benchmark::State& state) {
    set_up();
    const uint16_t size = help::help_document.size;
    for (auto _ : state)
        for (uint32_t x = 0; x < size; ++x) benchmark::DoNotOptimize(help::line_of_offset(static_cast<uint16_t>(x)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_LineOfOffsetEveryByte);

// A keyword that is nowhere, searched from line 0 to the end: its first byte is
// rare (0) or one of the commonest letters (1).
void BM_SearchFindsNothing(benchmark::State& state) {
    set_up();
    const char* keyword = state.range(0) == 0 ? "#zq" : "e#q";
    const auto length = static_cast<uint16_t>(std::strlen(keyword));
    for (auto _ : state) {
        help::help_document.search_position = help::line_entry(0);
        const uint16_t m = help::find_in_document(reinterpret_cast<const uint8_t*>(keyword), length);
        if (m != help::not_found) state.SkipWithError("the keyword was found");
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * help::help_document.size);
    state.SetLabel(state.range(0) == 0 ? "rare first byte" : "common first byte");
}
BENCHMARK(BM_SearchFindsNothing)->Arg(0)->Arg(1);

// What the pager's page step does for a new top line: fill the text area and
// draw 23 lines, here for every page of the document in turn.
void BM_DrawPage(benchmark::State& state) {
    set_up();
    const uint16_t last_top = static_cast<uint16_t>(help::line_count() - help::page_lines);
    uint16_t top = 0;
    for (auto _ : state) {
        screen::fill_rect(1, 2, 80, 24, screen::screen_scheme.text_attr / 16);
        for (uint16_t i = 0; i < help::page_lines; ++i) {
            const uint16_t start = help::line_entry(static_cast<uint16_t>(top + i));
            const uint16_t next = help::line_entry(static_cast<uint16_t>(top + i + 1));
            help::draw_document_line(1, static_cast<uint16_t>(i + 2), start, static_cast<uint16_t>(next - start - 2), 0);
        }
        top = top + help::page_lines > last_top ? 0 : static_cast<uint16_t>(top + help::page_lines);
    }
}
BENCHMARK(BM_DrawPage);

// The pager itself: PgDn towards the last page and PgUp back, one key per wait,
// every key moving the page by 22 lines. Items are keys.
void BM_PagerKeys(benchmark::State& state) {
    set_up();
    const int keys_per_run = 2000;
    const int moves_each_way = (help::line_count() - help::page_lines) / (help::page_lines - 1);
    int keys = 0;
    for (auto _ : state) {
        keys = 0;
        bench::on_wait = [&] {
            if (keys == keys_per_run) {
                pc::push_key(0x1B);
                return;
            }
            const bool down = keys % (2 * moves_each_way) < moves_each_way;
            pc::push_extended_key(down ? pc::scan::page_down : pc::scan::page_up);
            ++keys;
        };
        help::run_pager(0, 0);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * keys_per_run);
}
BENCHMARK(BM_PagerKeys);

}  // namespace

BENCHMARK_MAIN();
