#include "platform/x11/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/root_capture.h"

namespace platform::x11 {

namespace {

// Monitors (as opposed to outputs and CRTCs) came with RandR 1.5; they are
// what a desktop calls its screens, set-ups made with --setmonitor included.
bool HasMonitors(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor)) return false;
    return major > 1 || (major == 1 && minor >= 5);
}

}  // namespace

ScreenMonitors ReadMonitors() {
    InstallQuietErrorHandler();
    ScreenMonitors result;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return result;
    result.known = true;
    Window root = DefaultRootWindow(display);
    result.width = DisplayWidth(display, DefaultScreen(display));
    result.height = DisplayHeight(display, DefaultScreen(display));
    if (HasMonitors(display)) {
        int count = 0;
        if (XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count)) {
            for (int i = 0; i < count; ++i)
                result.monitors.push_back(
                    {Bounds(info[i].x, info[i].y, info[i].width, info[i].height), info[i].primary != 0});
            XRRFreeMonitors(info);
        }
    }
    XCloseDisplay(display);
    return result;
}

}  // namespace platform::x11
