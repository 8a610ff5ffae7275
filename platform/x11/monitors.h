// The monitors of the X screen, as RandR reports them. Free of Xlib.
#pragma once
#include <vector>

#include "platform/monitor_layout.h"

namespace platform::x11 {

struct ScreenMonitors {
    bool known = false;     // false: no display
    int width = 0, height = 0;  // the whole screen (the root window)
    std::vector<MonitorArea> monitors;  // empty when the server has no RandR 1.5
};

// The default screen of $DISPLAY and its monitors.
ScreenMonitors ReadMonitors();

}  // namespace platform::x11
