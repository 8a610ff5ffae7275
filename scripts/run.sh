#!/usr/bin/env bash
# Builds if needed, then runs the program with the given arguments:
#   scripts/run.sh /s          the screen saver
#   scripts/run.sh /c          the settings dialog
#   scripts/run.sh --headless --run-ms=5000 --record=frames /s
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" > /dev/null
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
exec "$build/zendrikss" "$@"
