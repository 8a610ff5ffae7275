#!/usr/bin/env bash
# Builds, then runs every test with ctest under a private X server, so the
# display tests run too. Extra arguments go to ctest (e.g. -L platform_app).
# On a machine that lacks packages it first sets it up (see
# scripts/setup-if-needed.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup-if-needed.sh" test.sh
"$root/scripts/build.sh"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest -j "$(nproc)" --output-on-failure --timeout 300 "$@"
