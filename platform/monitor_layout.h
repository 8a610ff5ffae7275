// Where the show plays when the screen spans several monitors: on the
// primary one, as the screen of the program's own platform is its primary
// monitor. The others only go black.
#pragma once
#include <vector>

#include "platform/types.h"

namespace platform {

struct MonitorArea {
    TRect rect;            // in the coordinates of the whole screen
    bool primary = false;  // the one the window system marks as primary
};

// The monitor the scenes run on, cut to the screen: the first one marked
// primary, else the first one; the whole screen when no monitor lies on it.
TRect PrimaryArea(const std::vector<MonitorArea>& monitors, TRect screen);

// The other monitors, cut to the screen, each rectangle once; a monitor that
// shows the primary's own rectangle (a clone) is no other monitor.
std::vector<TRect> OtherAreas(const std::vector<MonitorArea>& monitors, TRect screen, TRect primary);

}  // namespace platform
