# Shared by the end-to-end scripts: a private X server, waiting on the trace,
# screenshots and picture comparisons. Every wait is bounded.

# Starts Xvfb at the size given (WxH) on a free display; sets DISPLAY and
# XVFB_PID. Returns 1 when no server could be started.
start_xvfb() {
    local size=$1 fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { rm -f "$fdfile"; return 1; }
        sleep 0.05
    done
    DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    export DISPLAY
    [ "$DISPLAY" != ":" ]
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# wait_for SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_for() {
    local limit=$1
    shift
    local end=$(( $(date +%s%N) + limit * 1000000000 ))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# trace_has FILE PATTERN: the trace file has a line matching PATTERN (fixed text).
trace_has() { grep -qF -- "$2" "$1" 2>/dev/null; }

# shot NAME: the whole screen as $OUT/NAME.png.
shot() { import -window root "$OUT/$1.png"; }

# changed_share A B: the share of pixels (0..1) that differ between two pictures.
changed_share() {
    local n total
    n=$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true)
    n=${n%% *}
    total=$(identify -format '%[fx:w*h]' "$1")
    awk -v n="$n" -v t="$total" 'BEGIN { printf "%.4f\n", n / t }'
}

# below X LIMIT / above X LIMIT: compare two decimals.
below() { awk -v x="$1" -v l="$2" 'BEGIN { exit !(x < l) }'; }
above() { awk -v x="$1" -v l="$2" 'BEGIN { exit !(x > l) }'; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
