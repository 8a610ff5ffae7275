#!/usr/bin/env bash
# The whole saver as a user runs it, on a private X server: a picture on the
# root window, then "zendrikss /s". The first frame is the desktop with the
# ship standing on it; the departure, a flight, a landing and the console
# room follow; a mouse move of 11 pixels ends the run, and so does a key.
# Screenshots of every stage land in OUT (default build/e2e).
#   tests/e2e/run_e2e.sh [ZENDRIKSS [OUT]]
# Exit status 77 when a tool it needs is missing (ctest shows a skip).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
EXE="$(realpath "${1:-$root/build/zendrikss}")"
OUT="${2:-$root/build/e2e}"
# How long after the input the run may take to end.
END_LIMIT_MS="${E2E_END_LIMIT_MS:-100}"
. "$here/lib.sh"

for tool in Xvfb xdotool import compare convert display identify; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$EXE" ] || fail "no program at $EXE"

rm -rf "$OUT"
mkdir -p "$OUT"
work=$(mktemp -d)
saver=
cleanup() {
    [ -n "$saver" ] && kill "$saver" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
# Settings, the instance guard and the music lookup stay private to the test.
mkdir -p "$work/config" "$work/runtime" "$work/cwd"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
cd "$work/cwd"

start_xvfb 1024x768 || fail "cannot start Xvfb"
echo "display $DISPLAY"

# A desktop: a gradient with a few "windows" on it.
convert -size 1024x768 gradient:'#2f6f8f-#d9a441' \
    -fill '#f2f2f2' -stroke '#333333' -draw 'rectangle 560,80 960,380' \
    -fill '#3a3a3a' -draw 'rectangle 560,80 960,104' \
    -fill '#ffffff' -draw 'rectangle 120,450 420,700' \
    -fill '#7a2f2f' -draw 'rectangle 120,450 420,474' -depth 8 "$OUT/00-desktop.png"
# display sets the background, then exits with 1 all the same.
display -window root "$OUT/00-desktop.png" || true
shot 00-root
below "$(changed_share "$OUT/00-desktop.png" "$OUT/00-root.png")" 0.001 || fail "the root window does not show the picture"

# Seeds that decide, on the virtual clock, whether the console room follows
# the departure: one run without it (for the flight and the landing), one with.
flight_seed= room_seed=
for seed in $(seq 1 40); do
    "$EXE" --headless --screen=1024x768 --seed="$seed" --run-ms=12000 --trace="$work/scan.jsonl" /s
    if trace_has "$work/scan.jsonl" '"timer.enable","form":"Form1","timer":"Timer2"'; then
        room_seed=${room_seed:-$seed}
    else
        flight_seed=${flight_seed:-$seed}
    fi
    [ -n "$flight_seed" ] && [ -n "$room_seed" ] && break
done
[ -n "$flight_seed" ] && [ -n "$room_seed" ] || fail "no seed gave both a flight and a console room after the departure"
echo "seeds: flight $flight_seed, console room $room_seed"

# start_saver NAME SEED: the saver, with its trace and its sound in OUT.
start_saver() {
    TRACE="$OUT/trace-$1.jsonl"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio-$1.raw" \
        "$EXE" /s --seed="$2" --trace="$TRACE" 2>"$OUT/stderr-$1.txt" &
    saver=$!
}

# stage NAME PATTERN SECONDS DELAY: waits for a trace event, lets the scene
# run DELAY seconds, then takes a screenshot.
stage() {
    wait_for "$3" trace_has "$TRACE" "$2" || fail "$1: no $2 within $3 s"
    kill -0 "$saver" 2>/dev/null || fail "$1: the saver has gone"
    sleep "$4"
    shot "$1"
    echo "stage $1: $(changed_share "$OUT/00-desktop.png" "$OUT/$1.png") of the desktop changed"
}

share_of() { changed_share "$OUT/00-desktop.png" "$OUT/$1.png"; }

# run_wait_ns: how long the saver's main thread has been ready to run but
# waiting for a processor, in ns (0 where the kernel does not tell).
run_wait_ns() {
    local stat
    read -r stat < "/proc/$saver/schedstat" 2>/dev/null || { echo 0; return; }
    set -- $stat
    echo "${2:-0}"
}

# end_by NAME COMMAND...: gives the input, then times the end of the run
# (Form1 closed, from the trace) and of the process. The time counts from
# the moment the input has reached the X server (the tool's own start is no
# part of the saver's answer); the trace is looked at every few
# milliseconds, and the time the saver spent waiting for a processor on a
# busy machine is taken off: what is left is the saver's own answer.
end_by() {
    local name=$1
    shift
    local t0 t1 t2 w0 w1 rc=0 end
    "$@"
    t0=$(date +%s%N)
    w0=$(run_wait_ns)
    end=$(( t0 + 5000000000 ))
    until trace_has "$TRACE" '"form.close","form":"Form1"'; do
        [ "$(date +%s%N)" -lt "$end" ] || fail "$name did not end the run"
        sleep 0.005
    done
    t1=$(date +%s%N)
    w1=$(run_wait_ns)
    wait "$saver" || rc=$?
    t2=$(date +%s%N)
    saver=
    local ended=$(( (t1 - t0) / 1000000 )) exited=$(( (t2 - t0) / 1000000 ))
    local waited=$(( (w1 - w0) / 1000000 ))
    [ "$waited" -ge 0 ] || waited=0
    local own=$(( ended - waited ))
    echo "$name: the run ended after $ended ms ($waited ms of them waiting for a processor), the process exited after $exited ms with $rc"
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc"
    [ "$own" -le "$END_LIMIT_MS" ] || fail "$name: the run took $own ms of its own to end (limit $END_LIMIT_MS)"
}

echo "== run 1: departure, flight, landing; a mouse move ends it"
start_saver flight "$flight_seed"
stage 01-first-frame '"form.show","form":"Form2"' 10 0.3
share=$(share_of 01-first-frame)
above "$share" 0.002 && below "$share" 0.06 || fail "the first frame is not the desktop with the ship on it ($share changed)"
stage 02-departure '"sound.play","name":"TakeOff"' 20 0.2
stage 03-flight '"form.show","form":"Form1"' 10 2
above "$(share_of 03-flight)" 0.3 || fail "the flight does not cover the desktop"
stage 04-landing '"scene.landing"' 60 2.5
share=$(share_of 04-landing)
above "$share" 0.002 && below "$share" 0.1 || fail "the landing is not on the desktop ($share changed)"
# Back to flight or console room after the landing, then a mouse move.
stage 05-after-landing '"timer.disable","form":"Form2","timer":"Timer2"' 30 1
end_by "a mouse move of 11 pixels" xdotool mousemove_relative 11 0

echo "== run 2: departure, console room; a key ends it"
start_saver room "$room_seed"
stage 06-room-departure '"form.show","form":"Form2"' 10 0.3
stage 07-console-room '"timer.enable","form":"Form1","timer":"Timer2"' 20 1.5
above "$(share_of 07-console-room)" 0.3 || fail "the console room does not cover the desktop"
! trace_has "$TRACE" '"timer.disable","form":"Form1","timer":"Timer2"' || fail "the console room ended before its screenshot"
end_by "a key press" xdotool key shift

# The take-off and landing sounds really played.
for run in flight room; do
    loud=$(head -c 4000000 "$OUT/audio-$run.raw" | tr -d '\000' | head -c 10000 | wc -c || true)
    [ "$loud" -gt 1000 ] || fail "run $run played no sound"
done
rm -f "$OUT"/audio-*.raw
echo "e2e: all stages passed; screenshots in $OUT"
