#!/usr/bin/env bash
# Used by test.sh: make sure the Debian packages that the tests, the benchmarks
# and the package checks need are present, then configure and build one build
# tree with the tests and benchmarks.
#   tools/setup.sh BUILD_DIR [extra cmake arguments...]
set -euo pipefail
tools=$(dirname "$0")

# The viewer's own build needs g++, cmake and make only (run.sh installs just
# those). The tests hold the viewer's reading of the terminfo database to the
# terminfo library (libncurses-dev) over every description installed
# (ncurses-term adds some 2,800 to ncurses-base's few), compile descriptions of
# their own with tic (ncurses-bin), build the fuzz targets with clang and its
# libFuzzer runtime, and run the viewer inside tmux and GNU screen.
"$tools/ensure_packages.sh" g++ cmake make pkg-config libncurses-dev ncurses-term \
    libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev locales ncurses-bin \
    clang libclang-rt-dev lintian mandoc groff-base dpkg-dev file tmux screen

build_dir=$1; shift
cmake -S "$tools/.." -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUILD_TESTING=ON -DQNT_BENCHMARKS=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
