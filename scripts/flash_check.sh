#!/usr/bin/env bash
# The long flash measurement: each background (Vortex, Starfield, Space,
# Solid Vortex) forced with the settings file's "Type", the whole saver run
# on the virtual clock at SCREEN with every frame recorded (--record-every-ms
# at the system tick), then the flashes counted in the pictures: the most in
# any one second and the mean, for the whole screen, each quarter and the
# centre. No background may flash more than three times in any second. The
# four run side by side; ctest runs the same test at 320x240.
#   scripts/flash_check.sh [SCREEN [RUN_MS]]   (default 800x600, 90000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
"$root/scripts/build.sh" --quiet
screen="${1:-800x600}"
run_ms="${2:-90000}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
pids=()
for background in Vortex Starfield Space SolidVortex; do
  ZENDRIK_FLASH_SCREEN="$screen" ZENDRIK_FLASH_RUN_MS="$run_ms" \
    "$build/tests/test_flashes" --gtest_filter="EachType/Background.*/$background" > "$out/$background.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for background in Vortex Starfield Space SolidVortex; do
  grep -E '^flashes,|^  [a-z ]+ max|Failure|FAILED  \]' "$out/$background.txt" || cat "$out/$background.txt"
done
echo "per-frame luminance of every region: $build/test_output/flashes/"
exit $status
