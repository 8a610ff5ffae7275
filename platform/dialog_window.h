// Forms that are not full screen (the settings dialog) get a window of the
// desktop's toolkit: it appears and goes with the form, and closing it closes
// the form, as the system menu would.
#pragma once

// Call once after StartPlatform; does nothing without a display.
void StartDialogWindows();
