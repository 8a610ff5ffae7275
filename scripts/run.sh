#!/usr/bin/env bash
# Builds if needed, then runs the program with the given arguments:
#   scripts/run.sh /s          the screen saver
#   scripts/run.sh /c          the settings dialog
#   scripts/run.sh --headless --run-ms=5000 --record=frames /s
# On a machine that lacks packages it first offers to set it up (see
# scripts/setup-if-needed.sh); the build's messages show only when it fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup-if-needed.sh" run.sh
"$root/scripts/build.sh" --quiet
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
exec "$build/zendrikss" "$@"
