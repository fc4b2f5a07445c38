#!/usr/bin/env bash
# Set everything up on a fresh Debian machine, then build and run every test:
# once plainly and once under AddressSanitizer + UndefinedBehaviorSanitizer;
# build and check the Debian package; then every fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tools/setup.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

# The Debian package of the plain build: its size, lintian, then dpkg -i and -r
# in a throwaway root (the machine's own packages stay as they are).
tools/check_package.sh build

tools/setup.sh build-asan -DQNT_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j "$(nproc)")

# The keyword search without SSE2 is otherwise never built: a small third tree
# with only the tests of that layer, under the sanitizers too.
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQNT_SANITIZE=ON \
      -DQNT_PORTABLE_SEARCH=ON >/dev/null
cmake --build build-portable -j "$(nproc)" --target test_help
build-portable/tests/help/test_help --gtest_shuffle

# Every fuzz target over its seed corpus for a short time, under the sanitizers.
tests/fuzz/run_all.sh
