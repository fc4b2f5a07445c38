#!/usr/bin/env bash
# The whole viewer beside less, on the same document, each in a pseudo-terminal
# of 80 x 25 (TERM xterm-256color), in the same run:
#   - bytes written to the terminal per Down, per Up, per move of three lines
#     (three Downs in one write, as a wheel notch would come) and per PgDn;
#   - instructions per key of each kind, counted by valgrind's callgrind
#     (repeatable on a busy machine): the difference between a session with 8
#     such keys and one with 2, over 6;
#   - a search that jumps to the document's end: instructions (a session with the
#     search less one without it) and the time from Enter to the last byte drawn.
# The viewer runs as a controlled launch (no title screen). It pages and
# searches from entry A, "Keyword search", which opens at the top of the
# document; less is given the same keyword after "/".
#
#   bench/pager_vs_less.sh [build directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in less valgrind python3; do
  command -v "$tool" > /dev/null || { echo "pager_vs_less: $tool is needed" >&2; exit 1; }
done
[ -x "$build/qnthelp" ] && [ -f "$build/QNT50.DOC" ] ||
  { echo "pager_vs_less: build $build first (qnthelp and QNT50.DOC)" >&2; exit 1; }

exec python3 - "$build" << 'EOF'
import fcntl, os, pty, re, select, signal, statistics, struct, sys, tempfile, termios, time

build = os.path.abspath(sys.argv[1])
viewer = os.path.join(build, "qnthelp")
document = os.path.join(build, "QNT50.DOC")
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


def session(argv, steps, quiet):
    """Runs the program; each step is (keys, measured). Returns the bytes and
    the seconds from sending to the last byte of every measured step."""
    pid, fd = spawn(argv)
    drain(fd, quiet * 3)
    measured = []
    for keys, measure in steps:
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
        session(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + argv, steps, 1.5)
        text = open(out).read()
    return int(re.search(r"^(?:summary|totals): (\d+)", text, re.M).group(1))


viewer_argv = [viewer, "CTRL"]
less_argv = ["less", document]


# Both from the top of the document: the viewer's entry A opens the pager
# there (its search dialog cancelled). The two show a line of it on different
# rows (less wraps and shows control bytes as two cells), so the lines a key
# brings in are of the same text, not the very same ones.
def viewer_keys(key, n):
    return [("a", False), (ESC, False), (DOWN * 12, False)] + [(key, True)] * n + [(ESC, False), (ESC, False)]


def less_keys(key, n):
    return [("j" * 12, False)] + [(key, True)] * n + [("q", False)]


viewer_search = [("a", False), (KEYWORD + ENTER, True), (ESC, False), (ESC, False)]
viewer_no_search = [("a", False), (ESC, True), (ESC, False), (ESC, False)]
less_search = [("/" + KEYWORD + ENTER, True), ("q", False)]
less_no_search = [("q", False)]

print(f"document: {document} ({os.path.getsize(document)} bytes)")

# Bytes and time, without valgrind.
def bytes_per_key(name, argv, steps):
    sizes = [size for size, _ in session(argv, steps, 0.3)]
    print(f"{name:12} {statistics.mean(sizes):7.1f} bytes (min {min(sizes)}, max {max(sizes)})")
    return statistics.mean(sizes)


for key_name, viewer_key, less_key in KEYS:
    print(f"{key_name}, 10 times:")
    ours = bytes_per_key("qnthelp", viewer_argv, viewer_keys(viewer_key, 10))
    theirs = bytes_per_key("less", less_argv, less_keys(less_key, 10))
    print(f"{'':12} qnthelp / less: {ours / theirs:.2f}")
    for letter_name, letter in LETTERS:
        if letter_name == key_name:
            theirs = bytes_per_key(f"less {letter}", less_argv, less_keys(letter, 10))
            print(f"{'':12} qnthelp / less {letter}: {ours / theirs:.2f}")

times = {"qnthelp": [], "less": []}
for _ in range(5):
    times["qnthelp"] += [t for _, t in session(viewer_argv, viewer_search, 0.3)]
    times["less"] += [t for _, t in session(less_argv, less_search, 0.3)]
for name, values in times.items():
    print(f"{name:8} search to the end, Enter to last byte: median {statistics.median(values) * 1000:6.2f} ms "
          f"(5 runs, {min(values) * 1000:.2f}..{max(values) * 1000:.2f})")

# Instructions, under callgrind.
for key_name, viewer_key, less_key in KEYS:
    figures = {}
    for name, argv, keys, key in (("qnthelp", viewer_argv, viewer_keys, viewer_key),
                                  ("less", less_argv, less_keys, less_key)):
        few, many = instructions(argv, keys(key, 2)), instructions(argv, keys(key, 8))
        figures[name] = (many - few) / 6
        print(f"{name:8} instructions per {key_name:8}: {figures[name]:12,.0f}")
    print(f"qnthelp / less per {key_name}: {figures['qnthelp'] / figures['less']:.3f}")

search = {}
for name, argv, with_search, without in (("qnthelp", viewer_argv, viewer_search, viewer_no_search),
                                        ("less", less_argv, less_search, less_no_search)):
    search[name] = instructions(argv, with_search) - instructions(argv, without)
    print(f"{name:8} instructions for the search to the end: {search[name]:14,}")
print(f"qnthelp / less for the search: {search['qnthelp'] / search['less']:.4f}")
EOF
