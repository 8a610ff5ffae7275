# Part of wine_e2e.sh: the installer run silently puts the saver, its music
# and the screen saver setting in place; the uninstaller takes them away.
setup="$build/dist/ZendrikSS-setup.exe"
desktop_key='HKCU\Control Panel\Desktop'
saver_setting() { wine reg query "$desktop_key" /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | grep -i 'SCRNSAVE.EXE'; }
installed() { for f in ZendrikSS.scr zendrikss.1 zendrikss.2 zendrikss.3 zendrikss.4; do [ -f "$windows_dir/$f" ] || return 1; done; }
none_left() { for f in ZendrikSS.scr zendrikss.1 zendrikss.2 zendrikss.3 zendrikss.4 ZendrikSS-uninstall.exe; do [ ! -e "$windows_dir/$f" ] || return 1; done; }

install_status=0
timeout 120 wine "$setup" /S || install_status=$?
wineserver -w
check "the installer ends with 0" [ "$install_status" -eq 0 ]
check "the saver and its music are in the Windows folder" installed
check "the uninstaller is there too" [ -f "$windows_dir/ZendrikSS-uninstall.exe" ]
echo "     $(saver_setting || echo 'no SCRNSAVE.EXE')"
check "the saver is the current screen saver" bash -c "wine reg query '$desktop_key' /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | grep -qi 'ZendrikSS.scr'"

# The uninstaller copies itself away and returns at once; wait for the copy.
uninstall_status=0
timeout 120 wine "$windows_dir/ZendrikSS-uninstall.exe" /S || uninstall_status=$?
wineserver -w
wait_for 20 none_left || true
check "the uninstaller ends with 0" [ "$uninstall_status" -eq 0 ]
check "the uninstaller removes every file it put there" none_left
check "the screen saver setting is gone" bash -c "! wine reg query '$desktop_key' /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | grep -qi 'ZendrikSS.scr'"
