; The Windows installer: the saver and its music into the Windows folder,
; made the current screen saver; the uninstaller removes what it put there.
; makensis -DVERSION=... -DSAVER=... -DMUSIC_DIR=... -DREADME=... -DOUTFILE=...
Unicode true
SetCompressor /SOLID lzma
Name "Zendrik Screen Saver"
OutFile "${OUTFILE}"
InstallDir "$WINDIR"
RequestExecutionLevel admin
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZendrikSS"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zendrik Screen Saver"
  SetOutPath "$WINDIR"
  File "/oname=ZendrikSS.scr" "${SAVER}"
  File "/oname=zendrikss.1" "${MUSIC_DIR}/zendrikss.1"
  File "/oname=zendrikss.2" "${MUSIC_DIR}/zendrikss.2"
  File "/oname=zendrikss.3" "${MUSIC_DIR}/zendrikss.3"
  File "/oname=zendrikss.4" "${MUSIC_DIR}/zendrikss.4"
  File "/oname=ZendrikSS-README.txt" "${README}"
  WriteUninstaller "$WINDIR\ZendrikSS-uninstall.exe"
  ; The current user's screen saver from now on.
  WriteRegStr HKCU "Control Panel\Desktop" "SCRNSAVE.EXE" "$WINDIR\ZendrikSS.scr"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zendrik Screen Saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$WINDIR\ZendrikSS-uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$WINDIR\ZendrikSS-uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$WINDIR\ZendrikSS.scr"
  Delete "$WINDIR\zendrikss.1"
  Delete "$WINDIR\zendrikss.2"
  Delete "$WINDIR\zendrikss.3"
  Delete "$WINDIR\zendrikss.4"
  Delete "$WINDIR\ZendrikSS-README.txt"
  ; The screen saver setting goes only while it still names us.
  ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  StrCmp $0 "$WINDIR\ZendrikSS.scr" 0 +2
    DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$WINDIR\ZendrikSS-uninstall.exe"
SectionEnd
