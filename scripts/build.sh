#!/usr/bin/env bash
# Installs what is missing, configures and builds. BUILD_DIR (default build)
# and CMAKE_ARGS (extra cmake arguments) choose the build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/setup-deps.sh"

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
# shellcheck disable=SC2086
if ! cmake -S "$root" -B "$build" "${generator[@]}" ${CMAKE_ARGS:-} > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)"
