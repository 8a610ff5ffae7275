#!/usr/bin/env bash
# The Windows build and its checks under Wine: cross-builds ZendrikSS.scr and
# the headless test programs with MinGW-w64 into BUILD_DIR (default
# build-win32), runs the tests under Wine in a prefix of the build's own,
# then the whole program under Wine on a private X server
# (tests/windows/wine_e2e.sh). Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-build-win32}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/setup-windows.sh"
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
     ${CMAKE_ARGS:-} > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)"

# A prefix of our own, made on first use; no Mono or Gecko prompts.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
unset XDG_CONFIG_HOME
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i > /dev/null 2>&1 < /dev/null
  wineserver -w
fi
(cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@")
bash "$root/tests/windows/wine_e2e.sh" "$build" "$build/wine-e2e"
wineserver -k 2>/dev/null || true
