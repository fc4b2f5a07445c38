#!/usr/bin/env bash
# The viewer's start and its idle wait on a real terminal, beside less on the
# bundled document, each in a pseudo-terminal of 80 x 25 (TERM xterm-256color),
# in the same run:
#   - time from starting the process to the last byte of its first full screen
#     (the menu of a controlled launch; less's first page), median of many runs,
#     beside the same for a program that writes one byte and ends;
#   - bytes written for that first screen;
#   - CPU time and voluntary context switches (wake-ups) while idle for 5 s;
#   - peak resident memory (VmHWM).
# A measurement, never a test: figures vary with the machine and its load.
#
#   bench/terminal_startup.sh [build directory]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in less python3; do
  command -v "$tool" > /dev/null || { echo "terminal_startup: $tool is needed" >&2; exit 1; }
done
[ -x "$build/qnthelp" ] && [ -f "$build/QNT50.DOC" ] ||
  { echo "terminal_startup: build $build first (qnthelp and QNT50.DOC)" >&2; exit 1; }

exec python3 - "$build" << 'EOF'
import fcntl, os, pty, select, signal, statistics, struct, sys, termios, time

build = os.path.abspath(sys.argv[1])
viewer = os.path.join(build, "qnthelp")
document = os.path.join(build, "QNT50.DOC")
RUNS = 30
IDLE = 5.0
QUIET = 0.25   # a first screen is complete when nothing more comes for this long

env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
           LESSHISTFILE="-", LESS="", LESSCHARSET="dos")
for name in ("NO_COLOR", "ESCDELAY", "COLUMNS", "LINES", "LESSOPEN", "LESSCLOSE"):
    env.pop(name, None)

programs = {
    "qnthelp": [viewer, "CTRL"],
    "less": ["less", document],
    "one byte": ["/usr/bin/printf", "x"],
}


def spawn(argv):
    started = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(build)
        os.execvpe(argv[0], argv, env)
    return pid, fd, started


def first_screen(fd):
    """The bytes of the first burst of output and the time of its last byte."""
    data, last = b"", None
    while True:
        ready, _, _ = select.select([fd], [], [], QUIET if data else 10.0)
        if not ready:
            return data, last
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data += chunk
        last = time.monotonic()


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu = (int(stat[11]) + int(stat[12])) / ticks   # utime + stime
    return cpu, int(fields["voluntary_ctxt_switches"]), int(fields["nonvoluntary_ctxt_switches"]), fields["VmHWM"]


def end(pid, fd):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def drain_for(fd, seconds):
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                if not os.read(fd, 65536):
                    time.sleep(left)
            except OSError:
                time.sleep(left)


print(f"document: {document} ({os.path.getsize(document)} bytes); {RUNS} starts each")
for name, argv in programs.items():
    times, sizes = [], []
    for _ in range(RUNS):
        pid, fd, started = spawn(argv)
        data, last = first_screen(fd)
        times.append((last - started) * 1000)
        sizes.append(len(data))
        end(pid, fd)
    print(f"{name:9} first screen: median {statistics.median(times):6.2f} ms "
          f"(min {min(times):.2f}, max {max(times):.2f}); {statistics.median(sizes):.0f} bytes")

for name in ("qnthelp", "less"):
    pid, fd, _ = spawn(programs[name])
    first_screen(fd)
    cpu0, vol0, invol0, _ = proc_status(pid)
    drain_for(fd, IDLE)
    cpu1, vol1, invol1, peak = proc_status(pid)
    print(f"{name:9} idle {IDLE:.0f} s: CPU {1000 * (cpu1 - cpu0):.0f} ms, "
          f"wake-ups {vol1 - vol0} (involuntary {invol1 - invol0}); peak RSS {peak}")
    end(pid, fd)
EOF
