#!/usr/bin/env bash
# The whole viewer beside less and beside a floor, on the same document, each
# in a pseudo-terminal of 80 x 25 (TERM xterm-256color), in the same run. The
# floor (floor_pager.c) answers each key with one precomputed full repaint in
# a single write(): what any viewer must at least pay on this harness.
#   - bytes written to the terminal per Down, per Up, per move of three lines
#     (three Downs in one write, as a wheel notch would come) and per PgDn;
#   - instructions per key of each kind, counted by valgrind's callgrind
#     (repeatable on a busy machine): the difference between a session with 8
#     such keys and one with 2, over 6;
#   - instructions of a whole process: start, the menu, topic B's page, Esc,
#     Esc (less: start, its first page, q);
#   - a search that jumps to the document's end: instructions (a session with the
#     search less one without it) and the time from Enter to the last byte drawn;
#   - peak resident memory (VmHWM, the largest seen in the sessions without
#     valgrind, read before each key).
# The viewer runs as a controlled launch (no title screen). It pages and
# searches from entry A, "Keyword search", which opens at the top of the
# document; less is given the same keyword after "/". A summary table of the
# figures and their ratios ends the output.
#
#   bench/pager_vs_less.sh [build directory] [another qnthelp to set beside it]
# (default: build). The other viewer, e.g. one built from an earlier commit,
# needs its QNT50.DOC beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
before=${2:-}
for tool in less valgrind python3; do
  command -v "$tool" > /dev/null || { echo "pager_vs_less: $tool is needed" >&2; exit 1; }
done
[ -x "$build/qnthelp" ] && [ -f "$build/QNT50.DOC" ] && [ -x "$build/floor_pager" ] ||
  { echo "pager_vs_less: build $build first (qnthelp, QNT50.DOC, floor_pager: QNT_BENCHMARKS=ON)" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "pager_vs_less: $before is no program" >&2; exit 1; }

exec python3 - "$build" "$before" << 'EOF'
import fcntl, os, pty, re, select, signal, statistics, struct, sys, tempfile, termios, time

build = os.path.abspath(sys.argv[1])
viewer = os.path.join(build, "qnthelp")
document = os.path.join(build, "QNT50.DOC")
floor = os.path.join(build, "floor_pager")
KEYWORD = "bundle price"   # once in the bundled document, in its last lines
PGDN, DOWN, UP, ESC, ENTER = "\x1b[6~", "\x1b[B", "\x1b[A", "\x1b", "\r"
# Each measured key as the terminal sends it to each program (less asks for
# the keypad's application mode, where xterm sends ESC O B for Down; the viewer
# does not), and as less's own letters (j, k), which it does not echo.
# Measured after a few lines down, so that Up has room.
KEYS = (("Down", DOWN, "\x1bOB"), ("Up", UP, "\x1bOA"), ("3 lines", DOWN * 3, "\x1bOB" * 3), ("PgDn", PGDN, PGDN))
LETTERS = (("Down", "j"), ("Up", "k"), ("3 lines", "jjj"))

env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
           LESSHISTFILE="-", LESS="", LESSCHARSET="dos")  # every byte printable, as on the PC
for name in ("NO_COLOR", "ESCDELAY", "COLUMNS", "LINES", "LESSOPEN", "LESSCLOSE"):
    env.pop(name, None)


def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(build)
        os.execvpe(argv[0], argv, env)
    return pid, fd


def drain(fd, quiet, deadline=60.0):
    """Everything the program writes until it is quiet for `quiet` seconds,
    and the time of the last byte."""
    data, last = b"", time.monotonic()
    end = last + deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
        last = time.monotonic()
    return data, last


peak_rss_kb = {}


def note_peak_rss(pid, name):
    """The program's peak resident memory so far (VmHWM, which starts anew at
    exec), kept under `name` when it is the largest seen."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    peak_rss_kb[name] = max(peak_rss_kb.get(name, 0), int(line.split()[1]))
    except OSError:
        pass   # it has ended


def session(argv, steps, quiet, name=None):
    """Runs the program; each step is (keys, measured). Returns the bytes and
    the seconds from sending to the last byte of every measured step. Keeps
    the process's peak resident memory under `name`, read before each step."""
    pid, fd = spawn(argv)
    drain(fd, quiet * 3)
    measured = []
    for keys, measure in steps:
        if name:
            note_peak_rss(pid, name)
        sent = time.monotonic()
        os.write(fd, keys.encode())
        data, last = drain(fd, quiet)
        if measure:
            measured.append((len(data), last - sent))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        drain(fd, 0.2, 1.0)
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(fd)
    return measured


def instructions(argv, steps):
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "callgrind.out")
        session(["valgrind", "--tool=callgrind", "--dump-instr=no", "--callgrind-out-file=" + out] + argv,
                steps, 1.5)
        text = open(out).read()
    return int(re.search(r"^(?:summary|totals): (\d+)", text, re.M).group(1))


viewers = {"qnthelp": [viewer, "CTRL"]}
if sys.argv[2]:
    viewers["before"] = [os.path.abspath(sys.argv[2]), "CTRL"]
less_argv = ["less", document]
floor_argv = [floor, document]


# Both from the top of the document: the viewer's entry A opens the pager
# there (its search dialog cancelled). The two show a line of it on different
# rows (less wraps and shows control bytes as two cells), so the lines a key
# brings in are of the same text, not the very same ones. The floor takes the
# viewer's keys.
def viewer_keys(key, n):
    return [("a", False), (ESC, False), (DOWN * 12, False)] + [(key, True)] * n + [(ESC, False), (ESC, False)]


def less_keys(key, n):
    return [("j" * 12, False)] + [(key, True)] * n + [("q", False)]


viewer_search = [("a", False), (KEYWORD + ENTER, True), (ESC, False), (ESC, False)]
viewer_no_search = [("a", False), (ESC, True), (ESC, False), (ESC, False)]
less_search = [("/" + KEYWORD + ENTER, True), ("q", False)]
less_no_search = [("q", False)]
viewer_topic_b = [("b", False), (ESC, False), (ESC, False)]
less_first_page = [("q", False)]

print(f"document: {document} ({os.path.getsize(document)} bytes)")
summary = {}  # (figure, program) -> value

# Bytes and time, without valgrind.
def bytes_per_key(name, argv, steps, rss_name):
    sizes = [size for size, _ in session(argv, steps, 0.3, rss_name)]
    print(f"{name:12} {statistics.mean(sizes):7.1f} bytes (min {min(sizes)}, max {max(sizes)})")
    return statistics.mean(sizes)


for key_name, viewer_key, less_key in KEYS:
    print(f"{key_name}, 10 times:")
    for name, argv in viewers.items():
        summary[("bytes", key_name, name)] = bytes_per_key(name, argv, viewer_keys(viewer_key, 10), name)
    ours = summary[("bytes", key_name, "qnthelp")]
    theirs = bytes_per_key("less", less_argv, less_keys(less_key, 10), "less")
    summary[("bytes", key_name, "less")] = theirs
    print(f"{'':12} qnthelp / less: {ours / theirs:.2f}")
    for letter_name, letter in LETTERS:
        if letter_name == key_name:
            theirs = bytes_per_key(f"less {letter}", less_argv, less_keys(letter, 10), "less")
            summary[("bytes", key_name, "less " + letter)] = theirs
            print(f"{'':12} qnthelp / less {letter}: {ours / theirs:.2f}")
    summary[("bytes", key_name, "floor")] = bytes_per_key("floor", floor_argv, viewer_keys(viewer_key, 10), "floor")

times = {name: [] for name in viewers}
times["less"] = []
for _ in range(5):
    for name, argv in viewers.items():
        times[name] += [t for _, t in session(argv, viewer_search, 0.3, name)]
    times["less"] += [t for _, t in session(less_argv, less_search, 0.3, "less")]
for name, values in times.items():
    print(f"{name:8} search to the end, Enter to last byte: median {statistics.median(values) * 1000:6.2f} ms "
          f"(5 runs, {min(values) * 1000:.2f}..{max(values) * 1000:.2f})")
for _ in range(3):
    session(floor_argv, viewer_topic_b, 0.3, "floor")

# Instructions, under callgrind.
programs = dict(viewers, less=less_argv, floor=floor_argv)
for key_name, viewer_key, less_key in KEYS:
    for name, argv in programs.items():
        keys = (lambda k, n: less_keys(less_key, n)) if name == "less" else (lambda k, n: viewer_keys(viewer_key, n))
        few, many = instructions(argv, keys(None, 2)), instructions(argv, keys(None, 8))
        summary[("instructions", key_name, name)] = (many - few) / 6
        print(f"{name:8} instructions per {key_name:8}: {(many - few) / 6:12,.0f}")
    print(f"qnthelp / less per {key_name}: "
          f"{summary[('instructions', key_name, 'qnthelp')] / summary[('instructions', key_name, 'less')]:.3f}")

for name, argv in programs.items():
    steps = less_first_page if name == "less" else viewer_topic_b
    summary[("instructions", "start", name)] = instructions(argv, steps)
    print(f"{name:8} instructions, whole process: start, menu, topic B, Esc, Esc"
          f"{' (less: start, first page, q)' if name == 'less' else ''}: "
          f"{summary[('instructions', 'start', name)]:12,}")

for name, argv in list(viewers.items()) + [("less", less_argv)]:
    with_search, without = (less_search, less_no_search) if name == "less" else (viewer_search, viewer_no_search)
    summary[("instructions", "search", name)] = instructions(argv, with_search) - instructions(argv, without)
    print(f"{name:8} instructions for the search to the end: {summary[('instructions', 'search', name)]:14,}")
print(f"qnthelp / less for the search: "
      f"{summary[('instructions', 'search', 'qnthelp')] / summary[('instructions', 'search', 'less')]:.4f}")

# The summary: every figure and its ratios, from this one run.
def k(value):
    if value < 1000:
        return f"{value:,.0f}"
    return f"{value / 1000:,.1f} k" if value < 100000 else f"{value / 1e6:,.3f} M"


has_before = "before" in viewers
print()
print("| figure | qnthelp" + (" | before" if has_before else "") + " | less | floor | qnthelp / less | qnthelp / floor |")
print("|---|---|" + ("---|" if has_before else "") + "---|---|---|---|")
rows = [("instructions per PgDn", ("instructions", "PgDn")),
        ("instructions per Down", ("instructions", "Down")),
        ("instructions per Up", ("instructions", "Up")),
        ("instructions per 3 lines", ("instructions", "3 lines")),
        ("instructions, start + menu + topic B + Esc Esc (less: start, page, q)", ("instructions", "start"))]
for title, (figure, key) in rows:
    v = {name: summary[(figure, key, name)] for name in programs}
    print(f"| {title} | {k(v['qnthelp'])}" + (f" | {k(v['before'])}" if has_before else "") +
          f" | {k(v['less'])} | {k(v['floor'])} | {v['qnthelp'] / v['less']:.3f} | {v['qnthelp'] / v['floor']:.1f} |")
v = {name: summary[("instructions", "search", name)] for name in list(viewers) + ["less"]}
print(f"| instructions for the search to the end | {k(v['qnthelp'])}" + (f" | {k(v['before'])}" if has_before else "") +
      f" | {k(v['less'])} | – | {v['qnthelp'] / v['less']:.4f} | – |")
for key_name, letter in (("Down", "j"), ("Up", "k"), ("3 lines", "jjj"), ("PgDn", None)):
    theirs = summary[("bytes", key_name, "less " + letter)] if letter else summary[("bytes", key_name, "less")]
    v = {name: summary[("bytes", key_name, name)] for name in list(viewers) + ["floor"]}
    print(f"| bytes per {key_name}" + (f" (less: {letter})" if letter else "") + f" | {v['qnthelp']:.1f}" +
          (f" | {v['before']:.1f}" if has_before else "") +
          f" | {theirs:.1f} | {v['floor']:.1f} | {v['qnthelp'] / theirs:.2f} | {v['qnthelp'] / v['floor']:.3f} |")
v = {name: peak_rss_kb.get(name, 0) for name in programs}
print("| peak RSS (KB) | " + " | ".join(str(v[name]) for name in ["qnthelp"] + (["before"] if has_before else []) +
                                       ["less", "floor"]) +
      f" | {v['qnthelp'] / v['less']:.2f} | {v['qnthelp'] / v['floor']:.2f} |")
EOF
