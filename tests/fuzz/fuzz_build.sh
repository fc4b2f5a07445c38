# shellcheck shell=sh
# The one fuzz build, read by run_all.sh and run_fuzz.sh with ". fuzz_build.sh"
# after they set root to the repository's top. Every library is built with
# clang, libFuzzer's coverage and AddressSanitizer + UndefinedBehaviorSanitizer,
# in build-fuzz/.
fuzz_build="${root:?}/build-fuzz"

# build_fuzz_targets fuzz_name...: configures the fuzz build and builds the
# named targets.
build_fuzz_targets() {
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  launcher=
  if command -v ccache >/dev/null; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
  # $launcher is empty or two words.
  # shellcheck disable=SC2086
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -DQNT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" $launcher >/dev/null
  cmake --build "$fuzz_build" -j "$(nproc)" --target "$@"
}

# fuzz_executable fuzz_name: the path of the built target.
fuzz_executable() {
  find "$fuzz_build" -type f -name "$1" -perm -u+x | head -n 1
}
