#!/usr/bin/env bash
# The long soak: the whole saver on the virtual clock for TICKS system ticks
# of 15.625 ms (default 10 million, about 43 hours of program time; it takes
# an hour or more). Every scene comes round again and again; memory must stay flat and
# no counter may run away. CI runs the same test with 100,000 ticks.
#   scripts/soak.sh [TICKS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --quiet
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
ZENDRIK_SOAK_TICKS="${1:-10000000}" exec "$build/tests/test_soak"
