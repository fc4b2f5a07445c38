#!/usr/bin/env bash
# Set everything up on a fresh Debian machine, then build and run every test:
# once plainly and once under AddressSanitizer + UndefinedBehaviorSanitizer,
# then every fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

export QNT_SETUP_TESTS=1  # with the packages the tests need beside the build's
tools/setup.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

tools/setup.sh build-asan -DQNT_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j "$(nproc)")

# Every fuzz target over its seed corpus for a short time, under the sanitizers.
tests/fuzz/run_all.sh
