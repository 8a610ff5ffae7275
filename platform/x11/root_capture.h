// Reading the X11 screen. This header stays free of Xlib so that the SDL
// backend and tests can use it.
#pragma once
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace platform::x11 {

// The root window's pixels at its own size; nullptr on any failure.
// display: as for XOpenDisplay ("" means $DISPLAY).
std::unique_ptr<TBitmap> CaptureRoot(const std::string& display = "");

// From now on X errors are reported on stderr and never end the process.
void InstallQuietErrorHandler();

}  // namespace platform::x11
