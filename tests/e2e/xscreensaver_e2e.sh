#!/usr/bin/env bash
# The installed saver as an XScreenSaver hack: "cmake --install" into a
# private prefix, a real xscreensaver daemon on a private X server with only
# our hack in its list, "xscreensaver-command -activate" shows our frames and
# "-deactivate" ends them cleanly.
#   tests/e2e/xscreensaver_e2e.sh BUILD_DIR [OUT]
# Exit status 77 when xscreensaver or a tool it needs is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$(realpath "${1:?the build folder}")"
OUT="${2:-$BUILD/e2e-xscreensaver}"
. "$here/lib.sh"

for tool in xscreensaver xscreensaver-command Xvfb import compare convert display identify cmake; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# XScreenSaver launches no hacks for root: there the daemon runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v runuser >/dev/null || { echo "SKIP: running as root without runuser"; exit 77; }
    as_user=(runuser -u nobody -- env)
fi

rm -rf "$OUT"
mkdir -p "$OUT"
work=$(mktemp -d)
chmod 755 "$work"
daemon=
cleanup() {
    if [ -n "$daemon" ]; then
        xscreensaver-command -exit >/dev/null 2>&1 || true
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    [ -f "${trace:-}" ] && cp "$trace" "$OUT/trace.jsonl"
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

echo "== install"
prefix="$work/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$OUT/install.log"
for file in bin/zendrikss share/zendrikss/zendrikss.1 share/zendrikss/zendrikss.2 share/zendrikss/zendrikss.3 \
    share/zendrikss/zendrikss.4 share/applications/zendrikss.desktop share/xscreensaver/config/zendrikss.xml \
    share/man/man6/zendrikss.6 share/doc/zendrikss/README.md; do
    [ -f "$prefix/$file" ] || fail "cmake --install did not put $file in place"
done
grep -q '^Exec=zendrikss /c$' "$prefix/share/applications/zendrikss.desktop" || fail "the menu entry does not open the dialog"
grep -q '<command arg="--root"/>' "$prefix/share/xscreensaver/config/zendrikss.xml" || fail "the hack description lacks --root"

start_xvfb 1024x768 || fail "cannot start Xvfb"
convert -size 1024x768 gradient:'#6f2f8f-#41d9a4' -fill '#f2f2f2' -draw 'rectangle 100,100 500,400' \
    -depth 8 "$OUT/00-desktop.png"
display -window root "$OUT/00-desktop.png" || true
# The desktop is given as a picture, as a user may give it too, so that the
# frames are compared with a picture known to the test.
cp "$OUT/00-desktop.png" "$work/desktop.png"

# A home of its own: our hack alone in the list, no locking, no fading.
home="$work/home"
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
trace="$home/trace.jsonl"
cat >"$home/.xscreensaver" <<CONF
timeout:	1:00:00
cycle:		0
lock:		False
fade:		False
unfade:		False
splash:		False
mode:		one
selected:	0
programs:	"Zendrik" $prefix/bin/zendrikss --root --desktop=$work/desktop.png --trace=$trace \\n
CONF
[ ${#as_user[@]} -eq 0 ] || chown -R nobody "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy

echo "== daemon on $DISPLAY"
"${as_user[@]}" HOME="$home" xscreensaver -no-splash -verbose >"$OUT/xscreensaver.log" 2>&1 &
daemon=$!
wait_for 15 xscreensaver-command -version >/dev/null 2>&1 || fail "the xscreensaver daemon did not answer"

echo "== activate"
xscreensaver-command -activate >/dev/null
wait_for 20 trace_has "$trace" '"form.show","form":"Form2"' || fail "our hack did not start (see xscreensaver.log)"
sleep 1
shot 01-activated
share=$(changed_share "$OUT/00-desktop.png" "$OUT/01-activated.png")
echo "first frame under xscreensaver: $share of the desktop changed"
above "$share" 0.002 && below "$share" 0.06 || fail "the first frame is not the desktop with the ship on it"
wait_for 30 trace_has "$trace" '"form.show","form":"Form1"' || fail "neither flight nor console room followed under xscreensaver"
sleep 2
shot 02-scene
above "$(changed_share "$OUT/00-desktop.png" "$OUT/02-scene.png")" 0.3 || fail "the flight form is not on the screen"
trace_has "$trace" '"screen.size","width":1024,"height":768' || fail "the hack did not take the window's size"

echo "== deactivate"
xscreensaver-command -deactivate >/dev/null
wait_for 10 trace_has "$trace" '"run.exit"' || fail "deactivating did not end our hack"
trace_has "$trace" '"run.stop","signal":15' || fail "our hack was not stopped with SIGTERM"
trace_has "$trace" '"form.close","form":"Form1"' || fail "the run did not close the flight form"
trace_has "$trace" '"run.exit","code":0' || fail "our hack did not end with 0"
sleep 0.5
shot 03-deactivated
cp "$trace" "$OUT/trace.jsonl"
echo "xscreensaver: activate showed our frames, deactivate ended them cleanly; screenshots in $OUT"
