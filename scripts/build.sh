#!/usr/bin/env bash
# Configures and builds; installs nothing. When something the build or the
# tests need is missing, configuring says which Debian package brings it
# (scripts/check-deps.sh) and the build stops.
# BUILD_DIR (default build) and CMAKE_ARGS (extra cmake arguments) choose the
# build.
#   scripts/build.sh            the build, with its output
#   scripts/build.sh --quiet    the output only when the build fails
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
quiet=0
[ "${1:-}" = "--quiet" ] && quiet=1

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
# shellcheck disable=SC2086
if ! cmake -S "$root" -B "$build" "${generator[@]}" ${CMAKE_ARGS:-} > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "build: configuring failed (the log above is in $build/configure.log)" >&2
  exit 1
fi
if [ "$quiet" -eq 0 ]; then
  exec cmake --build "$build" -j "$(nproc)"
fi
if ! cmake --build "$build" -j "$(nproc)" > "$build/build.log" 2>&1; then
  # The compiler's messages, without the progress lines around them.
  grep -v '^\[[0-9]*/[0-9]*\] ' "$build/build.log" >&2 || cat "$build/build.log" >&2
  echo "build: the build failed (the whole log is in $build/build.log)" >&2
  exit 1
fi
