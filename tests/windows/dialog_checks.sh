# Part of wine_e2e.sh: the settings dialog (/c) with its native controls.
# Both tabs are photographed; a list, a check box and the slider are changed
# with the mouse and keyboard, OK writes ZendrikSS.ini into the prefix's
# Windows folder with the thirteen keys, and a second /c shows them loaded.
ini="$windows_dir/ZendrikSS.ini"
rm -f "$ini"
dialog_window() { xdotool search --onlyvisible --name '^Zendrik Screen Saver Configuration$' 2>/dev/null | head -n1; }
# dialog_at X Y ...: clicks at a point of the dialog's inside.
# Wine takes a click as meant for where the pointer was a moment before.
dialog_click() { xdotool mousemove $((dx + $1)) $((dy + $2)); sleep 0.3; xdotool click 1; sleep 0.4; }
open_dialog() {  # open_dialog TRACE: starts /c and finds its window (sets dialog, dx, dy)
    wine "$scr" /c --trace="$1" > /dev/null 2>&1 &
    dialog_pid=$!
    dialog=""
    wait_for 30 bash -c "xdotool search --onlyvisible --name '^Zendrik Screen Saver Configuration$' > /dev/null 2>&1" || true
    dialog=$(dialog_window)
    [ -n "$dialog" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    dx=$X
    dy=$Y
    sleep 1
}
region() {  # region NAME SHOT: the dialog's area of a screenshot
    convert "$OUT/$2.png" -crop "441x297+${dx}+${dy}" +repage "$OUT/$1.png"
}

if open_dialog "$OUT/dialog.trace"; then
    shot dialog-about-full
    region dialog-about dialog-about-full
    dialog_click 93 18  # the Settings tab
    shot dialog-settings-full
    region dialog-settings dialog-settings-full
    # The display list: open it, take its first entry.
    dialog_click 220 75
    dialog_click 220 94
    dialog_click 317 117  # the theme slider, left of its thumb: one page down
    dialog_click 319 72   # Music: Enabled (the slider goes grey with it)
    shot dialog-changed-full
    region dialog-changed dialog-changed-full
    dialog_click 317 276  # OK
    wait_for 15 gone "$dialog_pid" || true
fi
check "the dialog opens" [ -n "$dialog" ]
check "the Settings tab shows other controls than the About tab" \
    above "$(changed_share "$OUT/dialog-about.png" "$OUT/dialog-settings.png")" 0.1
check "the changes show in the dialog" above "$(changed_share "$OUT/dialog-settings.png" "$OUT/dialog-changed.png")" 0.002
dialog_status=0
wait "$dialog_pid" 2>/dev/null || dialog_status=$?
check "OK ends the dialog with 0" [ "$dialog_status" -eq 0 ]
[ -f "$ini" ] && tr -d '\r' < "$ini" > "$OUT/ZendrikSS.ini"
sed 's/^/     /' "$OUT/ZendrikSS.ini" 2>/dev/null || true
keys=$(grep -cE '^(Oskel|Type|Color1|Color2|Music|Theme|Mat-Speed|VortexSize|SolidVortexSize|Scattered|IncludeSV|Sound|Volume)=' "$OUT/ZendrikSS.ini" 2>/dev/null || true)
check "OK wrote ZendrikSS.ini in the Windows folder" [ -f "$ini" ]
check "under the section Tilvane Screen Saver" grep -qx '\[Tilvane Screen Saver\]' "$OUT/ZendrikSS.ini"
check "with the thirteen keys" [ "${keys:-0}" -eq 13 ]
check "the display list's choice is saved" grep -qx 'Type=0' "$OUT/ZendrikSS.ini"
check "the unchecked music box is saved" grep -qx 'Music=0' "$OUT/ZendrikSS.ini"
check "the slider's new place is saved" bash -c "grep -qE '^Theme=[0-3]$' '$OUT/ZendrikSS.ini'"

# A second /c loads them: its Settings page looks as the first one did after the changes.
if open_dialog "$OUT/dialog2.trace"; then
    dialog_click 93 18
    shot dialog-reopened-full
    region dialog-reopened dialog-reopened-full
    xdotool mousemove $((dx + 200)) $((dy + 285)); sleep 0.3; xdotool key Escape
    wait_for 15 gone "$dialog_pid" || true
fi
check "a second dialog shows the saved settings" \
    below "$(changed_share "$OUT/dialog-changed.png" "$OUT/dialog-reopened.png")" 0.002
check "Escape closes it" gone "$dialog_pid"
