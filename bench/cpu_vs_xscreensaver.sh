#!/usr/bin/env bash
# CPU use per second of real running at 1920x1080 under Xvfb: the saver
# (drawing on the root window, as a hack) side by side with one of
# XScreenSaver's own software-drawn hacks, each on an X server of its own,
# both at once. Counts the program's CPU and its X server's, since
# presenting frames costs the server too.
#   bench/cpu_vs_xscreensaver.sh [ZENDRIKSS [SECONDS [HACK]]]
# HACK defaults to popsquares (plain Xlib rectangles, a full-screen animation).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
EXE="$(realpath "${1:-$root/build/zendrikss}")"
SECONDS_RUN="${2:-60}"
HACK="${3:-popsquares}"
HACK_EXE=/usr/libexec/xscreensaver/$HACK
. "$root/tests/e2e/lib.sh"
[ -x "$HACK_EXE" ] || { echo "no $HACK_EXE: apt-get install xscreensaver-data" >&2; exit 1; }

# CPU seconds (user + system) of a process so far.
cpu_of() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }

work=$(mktemp -d)
pids=()
servers=()
cleanup() {
    for p in "${pids[@]}" "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}" "${servers[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
convert -size 1920x1080 gradient:'#2f6f8f-#d9a441' -depth 8 "$work/desktop.png"

start_xvfb 1920x1080 || fail "cannot start Xvfb"
ours_display=$DISPLAY ours_server=$XVFB_PID
servers+=("$XVFB_PID")
XVFB_PID=
start_xvfb 1920x1080 || fail "cannot start a second Xvfb"
theirs_display=$DISPLAY theirs_server=$XVFB_PID
servers+=("$XVFB_PID")
XVFB_PID=

DISPLAY=$ours_display "$EXE" --root --seed=1 --desktop="$work/desktop.png" --trace="$work/trace.jsonl" \
    2>"$work/ours.stderr" &
ours=$!
DISPLAY=$theirs_display "$HACK_EXE" --root 2>"$work/theirs.stderr" &
theirs=$!
pids+=("$ours" "$theirs")
sleep 0.5
c0=$(cpu_of "$ours") s0=$(cpu_of "$ours_server") h0=$(cpu_of "$theirs") t0=$(cpu_of "$theirs_server")
w0=$(date +%s.%N)
sleep "$SECONDS_RUN"
c1=$(cpu_of "$ours") s1=$(cpu_of "$ours_server") h1=$(cpu_of "$theirs") t1=$(cpu_of "$theirs_server")
w1=$(date +%s.%N)
kill -0 "$ours" 2>/dev/null || fail "the saver ended early"
kill -0 "$theirs" 2>/dev/null || fail "$HACK ended early"

scenes=$(grep -o '"ev":"scene\.[a-z-]*"' "$work/trace.jsonl" | sed 's/.*scene\.//; s/"//' | sort | uniq -c |
    awk '{ printf "%s%s %s", sep, $1, $2; sep = ", " }')
backgrounds=$(grep -o '"scene.flight-end","background":[0-9]' "$work/trace.jsonl" | grep -o '[0-9]$' |
    sed 's/^0$/Vortex/; s/^1$/Starfield/; s/^2$/Space/; s/^3$/Solid Vortex/' | paste -sd, - || true)
scenes="$scenes (flights: ${backgrounds:-none finished})"
awk -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" -v h0="$h0" -v h1="$h1" -v t0="$t0" -v t1="$t1" \
    -v w0="$w0" -v w1="$w1" -v hack="$HACK" -v scenes="$scenes" 'BEGIN {
    c = c1 - c0; s = s1 - s0; h = h1 - h0; t = t1 - t0; w = w1 - w0
    printf "CPU per second of real running, 1920x1080, %.1f s (cores: program + X server)\n", w
    printf "  zendrikss --root   %.4f + %.4f = %.4f\n", c / w, s / w, (c + s) / w
    printf "  %-18s %.4f + %.4f = %.4f\n", hack " --root", h / w, t / w, (h + t) / w
    printf "  ratio ours / %s: %.2f\n", hack, (c + s) / (h + t)
    printf "  our scenes meanwhile: %s\n", scenes
}'
