// Reading the X11 screen. This header stays free of Xlib so that the SDL
// backend and tests can use it.
#pragma once
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace platform::x11 {

// The root window's pixels at its own size, or only those of part (cut to
// the window); nullptr on any failure.
// display: as for XOpenDisplay ("" means $DISPLAY).
std::unique_ptr<TBitmap> CaptureRoot(const std::string& display = "", const TRect* part = nullptr);

// Keeps one connection open for the rest of the process, so that an X server
// which resets when its last client leaves (Xvfb) keeps its state between
// the connections that come and go. False when the display cannot be opened.
bool HoldDisplayConnection();

// The root window of the default screen; 0 without a display.
unsigned long RootWindowId();
// The size of window id; false when it names no window.
bool WindowSize(unsigned long id, int* width, int* height);
// Where window id lies on its root window; false when it names no window.
bool WindowOnRoot(unsigned long id, TRect* where);
// The desktop as a screen saver framework saved it before it blanked the
// screen (a pixmap named by a property on its window or the root); nullptr
// when there is none.
std::unique_ptr<TBitmap> CaptureFrameworkScreenshot(unsigned long window);

// The keyboard focus of the display. Our output window takes it when it is
// raised; once it is gone the focus would be nowhere, and without a window
// manager to step in the keyboard would reach no window at all.
struct KeyboardFocus {
    unsigned long window = 0;  // 0 none, 1 the window under the pointer, else a window
    int revertTo = 0;
    bool known = false;
};
KeyboardFocus CurrentInputFocus();
// Gives the focus back as it was, if it is nowhere now.
void RestoreInputFocus(const KeyboardFocus& before);

// From now on X errors are reported on stderr and never end the process.
void InstallQuietErrorHandler();

}  // namespace platform::x11
