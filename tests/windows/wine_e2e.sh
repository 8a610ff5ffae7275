#!/usr/bin/env bash
# The Windows saver as a user runs it, under Wine on a private X server:
# the saver over the desktop and its ends, the single-instance guard, the
# preview in a stand-in control panel window, the settings dialog, silence
# without an audio device, and the installer. Screenshots stay in OUT.
#   wine_e2e.sh BUILD_DIR OUT
# Needs WINEPREFIX set to a prefix of the build's own (scripts/test-windows.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build=$1
OUT=$2
scr="$build/ZendrikSS.scr"
host="$build/tests/preview_host.exe"
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
rm -rf "$OUT"
mkdir -p "$OUT"
export WINEDEBUG=-all
unset XDG_CONFIG_HOME
failures=0
check() {  # check NAME COMMAND...: runs the check, reports it, counts failures
    local name=$1
    shift
    if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
pixel() { convert "$1" -depth 8 -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

start_xvfb 1024x768 || { echo "no X server"; exit 1; }
cleanup() {
    wineserver -k 2>/dev/null || true
    stop_xvfb
}
trap cleanup EXIT

# A desktop with a picture of its own: the saver must show it.
convert -size 1024x768 gradient:'#284868-#70a048' -fill '#e8c020' -draw 'rectangle 0,0 255,191' \
        -fill '#c03030' -draw 'rectangle 768,576 1023,767' "$OUT/desktop.png"
display -window root "$OUT/desktop.png" || true  # sets the background, then exits with 1
windows_dir=$(winepath -u 'C:\windows' 2>/dev/null)
rm -f "$windows_dir/ZendrikSS.ini"

# --- /s: the departure over the desktop; 10 px of mouse do not end it, 11 do.
xdotool mousemove 500 400
wine "$scr" /s --trace="$OUT/saver.trace" > "$OUT/saver.log" 2>&1 &
saver=$!
wait_for 20 trace_has "$OUT/saver.trace" '"scene.departure"' || true
sleep 2
shot saver-departure
check "the departure is on screen" trace_has "$OUT/saver.trace" '"scene.departure"'
same_pixel() { [ "$(pixel "$OUT/saver-departure.png" "$1" "$2")" = "$(pixel "$OUT/desktop.png" "$1" "$2")" ]; }
check "the desktop picture shows at the top left" same_pixel 20 20
check "the desktop picture shows at the bottom right" same_pixel 1000 750
share=$(changed_share "$OUT/saver-departure.png" "$OUT/desktop.png")
echo "     share of the screen that differs from the desktop: $share"
check "only the ship and the traveller differ from the desktop" below "$share" 0.05
check "the ship and the traveller are there" above "$share" 0.002
xdotool mousemove 500 400
sleep 0.5
xdotool mousemove 506 404
sleep 1
check "a 10-pixel move leaves it running" alive "$saver"
xdotool mousemove 507 404
wait_for 10 gone "$saver" || true
check "an 11-pixel move ends it" gone "$saver"
status=0
wait "$saver" || status=$?
check "the saver exits with 0" [ "$status" -eq 0 ]
close_order=$(grep -oE '"ev":"form.close","form":"[A-Za-z0-9]+"' "$OUT/saver.trace" | sed 's/.*"form":"//; s/"//' | head -3 | tr '\n' ' ')
echo "     close order: $close_order"
check "the forms close as Form1, Form2, ConfigFrm" [ "$close_order" = "Form1 Form2 ConfigFrm " ]
check "the trace ends with exit code 0" trace_has "$OUT/saver.trace" '"ev":"run.exit","code":0'

# --- A second /s beside a running one ends at once; a key ends the first.
wine "$scr" /s --trace="$OUT/first.trace" > "$OUT/first.log" 2>&1 &
first=$!
wait_for 20 trace_has "$OUT/first.trace" '"form.show"' || true
started=$(date +%s%N)
second_status=0
timeout 20 wine "$scr" /s --trace="$OUT/second.trace" > /dev/null 2>&1 || second_status=$?
took_ms=$(( ($(date +%s%N) - started) / 1000000 ))
echo "     the second saver took ${took_ms} ms"
check "a second saver exits with 0" [ "$second_status" -eq 0 ]
check "a second saver shows nothing" [ ! -s "$OUT/second.trace" ]
check "the first saver still runs" alive "$first"
# Its departure goes on to the take-off sound, which finds no device.
wait_for 20 trace_has "$OUT/first.trace" '"ev":"sound.play"' || true
xdotool key a
wait_for 10 gone "$first" || true
check "a key press ends the saver" gone "$first"
first_status=0
wait "$first" || first_status=$?
check "that saver exits with 0 too" [ "$first_status" -eq 0 ]

# --- Without an audio device: silent, and no message box.
# Wine's own sound driver says on stderr that it found no card; the saver adds nothing.
check "no audio device: the saver reports nothing" bash -c "! grep -hv '^ALSA lib' '$OUT/saver.log' '$OUT/first.log' | grep -q ."
check "no audio device: the take-off sound is skipped quietly" trace_has "$OUT/first.trace" '"ev":"sound.play","name":"TakeOff"'

# --- /p: paints into the stand-in panel's window, ends within 1 s of its end.
preview_status=0
wine "$host" "$scr" 2 > "$OUT/preview.log" 2>&1 &
hostpid=$!
wait_for 10 grep -q '^client=' "$OUT/preview.log" || true
sleep 1.5
shot preview
wait "$hostpid" || preview_status=$?
tr -d '\r' < "$OUT/preview.log" | sed 's/^/     /'
client=$(tr -d '\r' < "$OUT/preview.log" | sed -n 's/^client=//p')
IFS=, read -r cx cy cw ch <<< "${client:-0,0,0,0}"
convert "$OUT/preview.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$OUT/preview-window.png"
convert "$OUT/desktop.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$OUT/preview-desktop.png"
# The window's own ground is magenta: the picture must have covered it all.
magenta=$(convert "$OUT/preview-window.png" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
          -format '%[fx:int(mean*w*h)]' info:)
echo "     window pixels still unpainted: $magenta"
check "the preview fills the window" [ "$cw" -gt 0 ] && [ "$magenta" -eq 0 ]
check "what fills it is a picture, not the desktop" above "$(changed_share "$OUT/preview-window.png" "$OUT/preview-desktop.png")" 0.5
check "the preview ends within a second of its window, with 0" [ "$preview_status" -eq 0 ]

source "$here/dialog_checks.sh"
source "$here/installer_checks.sh"

echo "screenshots and traces in $OUT"
[ "$failures" -eq 0 ] || { echo "$failures Wine check(s) failed"; exit 1; }
