#!/bin/sh
# Builds a libFuzzer target with clang into build-fuzz/ and runs it for a bounded
# time on a copy of its seed corpus.
#   tests/fuzz/run_fuzz.sh [target] [seconds] [extra libFuzzer options...]
# target: configuration (the default) or any other tests/fuzz/fuzz_<target>.cpp.
# New inputs go to tests/fuzz/corpus-work/<target>/ (not committed); crashes and
# mismatches are written to build-fuzz/findings/<target>/.
set -eu
target=${1:-configuration}
seconds=${2:-60}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/fuzz/fuzz_build.sh"
build=$fuzz_build
build_fuzz_targets "fuzz_$target"

seeds="$root/tests/fuzz/corpus/$target"
work="$root/tests/fuzz/corpus-work/$target"
findings="$build/findings/$target"
mkdir -p "$work" "$findings"
[ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true

exe=$(fuzz_executable "fuzz_$target")
dict="$root/tests/fuzz/$target.dict"
dict_option=
[ -f "$dict" ] && dict_option="-dict=$dict"
# Inputs a little longer than the configuration reader's 10,240 bytes, so that
# the cut at the limit is reached.
exec "$exe" -max_total_time="$seconds" -artifact_prefix="$findings/" -max_len=12288 \
    -print_final_stats=1 $dict_option "$@" "$work"
