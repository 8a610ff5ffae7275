/*
 * Picks the rectangle the scenes run on and the ones left over. Both functions clip each monitor
 * to the screen first, and one that lies wholly outside it counts for neither.
 */
#include "platform/monitor_layout.h"

#include <algorithm>

namespace platform {

namespace {

TRect Cut(TRect r, TRect screen) {
    return Rect(std::max(r.Left, screen.Left), std::max(r.Top, screen.Top), std::min(r.Right, screen.Right),
                std::min(r.Bottom, screen.Bottom));
}

}  // namespace

TRect PrimaryArea(const std::vector<MonitorArea>& monitors, TRect screen) {
    const MonitorArea* first = nullptr;
    for (const MonitorArea& m : monitors) {
        if (Cut(m.rect, screen).Empty()) continue;
        if (m.primary) return Cut(m.rect, screen);
        // Only remembered, not returned: a marked monitor later in the list still wins over it.
        if (!first) first = &m;
    }
    return first ? Cut(first->rect, screen) : screen;
}

std::vector<TRect> OtherAreas(const std::vector<MonitorArea>& monitors, TRect screen, TRect primary) {
    std::vector<TRect> others;
    for (const MonitorArea& m : monitors) {
        TRect r = Cut(m.rect, screen);
        // Compared after clipping, so different monitors may count as clones.
        if (r.Empty() || r == primary || std::find(others.begin(), others.end(), r) != others.end()) continue;
        others.push_back(r);
    }
    return others;
}

}  // namespace platform
