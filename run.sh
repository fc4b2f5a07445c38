#!/usr/bin/env bash
# Build the viewer with its help document and sample configuration, and start
# it. Installs the few Debian packages the build needs when they are missing
# (as root; otherwise names them). Arguments go to the viewer (CTRL, MOUSE,
# @FILE). The tests and their packages are test.sh's.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure_packages.sh g++ cmake make

# A build tree that test.sh set up keeps its settings. A new one has no tests
# and no debug information, which makes its first build a third quicker.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
fi
# Only what the viewer needs. The build's lines for steps with nothing to do
# are left out, so a run with everything built starts the viewer at once.
cmake --build build -j "$(nproc)" --target qnthelp help_document |
  { grep -v -e '^\[ *[0-9]*%\] Built target' -e '^Consolidate compiler generated dependencies' || true; }
exec build/qnthelp "$@"
