# No display, no audio device: the virtual clock, screen and cursor.
zendrik_layer(zendrik_headless DIRS platform/headless LINKS zendrik_platform)
