#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz, or
# FUZZ_BUILD_DIR) and runs each on its seed corpus for SECONDS (default 60).
# New inputs go to build-fuzz/corpus/NAME; a crash leaves its input in
# build-fuzz/artifacts/ and ends the script with status 1.
#   scripts/fuzz.sh [SECONDS [TARGET...]]     e.g. scripts/fuzz.sh 600 bitmap
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-build-fuzz}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/setup-deps.sh"
mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DZENDRIK_FUZZ=ON \
      -DZENDRIK_TESTS=OFF -DZENDRIK_BENCH=OFF > "$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
  fi
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The library's own leaks are findings; those of the toolkits below it are not.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/.ci/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_AUDIODRIVER=dummy
unset DISPLAY
mkdir -p "$build/artifacts"
failed=()
for name in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$name"
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== fuzz_$name: ${seconds} s on $(ls "$seeds" | wc -l) seeds"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$work" "$seeds" > "$build/fuzz-$name.log" 2>&1 ||
    status=$?
  # The progress lines are many; the start, the end and any report are kept.
  sed '/Recommended dictionary/,/End of recommended dictionary/d' "$build/fuzz-$name.log" |
    grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' | tail -n 60
  [ "$status" -eq 0 ] || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; inputs in $build/artifacts/" >&2
  exit 1
fi
echo "fuzz: no crash in ${targets[*]}"
