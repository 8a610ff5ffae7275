# Windows: a top-most popup window with GDI, the window's own input messages,
# PlaySound and the wave volume, the MCI sequencer, the common controls for
# the dialog, GDI for the pictures.
zendrik_layer(zendrik_win32 DIRS platform/win32 LINKS zendrik_platform)
target_link_libraries(zendrik_win32 PRIVATE gdi32 user32 winmm comctl32 comdlg32 uxtheme)
