#!/usr/bin/env bash
# Builds every libFuzzer target in tests/fuzz/ (each fuzz_<name>.cpp but the
# shared host) once, with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-fuzz/, then runs each for a short time
# over a copy of its seed corpus (tests/fuzz/corpus/<name>/). Any crash, leak,
# sanitizer report, failed check or input that runs longer than the timeout
# fails the run; what triggered it is kept in build-fuzz/findings/<name>/.
#   tests/fuzz/run_all.sh [seconds per target, 30 by default]
# QNT_FUZZ_SECONDS sets the time too.
set -euo pipefail
seconds=${1:-${QNT_FUZZ_SECONDS:-30}}

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/fuzz/fuzz_build.sh"
build=$fuzz_build

targets=()
for source in "$root"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  [ "$name" = fuzz_host ] && continue
  targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "run_all: no fuzz targets in tests/fuzz" >&2; exit 1; }

build_fuzz_targets "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
for name in "${targets[@]}"; do
  target=${name#fuzz_}
  exe=$(fuzz_executable "$name")
  corpus="$work/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  seeds="$root/tests/fuzz/corpus/$target"
  if [ -d "$seeds" ]; then cp "$seeds"/* "$corpus"/; fi
  options=(-max_total_time="$seconds" -timeout=10 -max_len=12288 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "$root/tests/fuzz/$target.dict" ] && options+=(-dict="$root/tests/fuzz/$target.dict")
  log="$build/findings/$target.log"
  echo "run_all: $name for ${seconds} s"
  # Paths are absolute: some targets work in a directory of their own.
  if "$exe" "${options[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/run_all: $name /"
  else
    echo "run_all: $name FAILED; its log is $log, the input in $findings/" >&2
    tail -n 40 "$log" >&2
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run_all: findings in ${failed[*]}" >&2
  exit 1
fi
echo "run_all: ${#targets[@]} fuzz targets ran without findings"
