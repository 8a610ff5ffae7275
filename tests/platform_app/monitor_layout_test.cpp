// Which monitor the show plays on, and which ones go black.
#include <gtest/gtest.h>

#include "platform/monitor_layout.h"

namespace {

using platform::MonitorArea;
using platform::OtherAreas;
using platform::PrimaryArea;

TEST(MonitorLayout, ThePrimaryOrElseTheFirstOrElseTheWholeScreen) {
    const TRect screen = Rect(0, 0, 2560, 1024);
    const TRect left = Bounds(0, 0, 1280, 1024), right = Bounds(1280, 0, 1280, 1024);
    // Monitors are cut to the screen before they are compared: 1280 + 1920 = 3200 becomes 2560 and
    // 1080 becomes 1024, which leaves exactly right. With none marked primary, the order in the
    // list decides and not the position, so right wins when it is listed first.
    struct {
        const char* what;
        std::vector<MonitorArea> monitors;
        TRect primary;
        std::vector<TRect> others;
    } cases[] = {
        {"no monitors reported", {}, screen, {}},
        {"one monitor", {{screen, true}}, screen, {}},
        {"primary on the right", {{left, false}, {right, true}}, right, {left}},
        {"none marked: the first", {{right, false}, {left, false}}, right, {left}},
        {"the first of two marked", {{left, true}, {right, true}}, left, {right}},
        {"a clone of the primary is no other", {{left, true}, {left, false}, {right, false}}, left, {right}},
        {"cut to the screen", {{Bounds(1280, 0, 1920, 1080), true}, {left, false}}, right, {left}},
        {"off the screen or of no size: skipped",
         {{Bounds(4000, 0, 800, 600), true}, {Bounds(0, 0, 0, 0), true}, {right, false}},
         right,
         {}},
        {"all off the screen: the whole screen", {{Bounds(-900, 0, 800, 600), true}}, screen, {}},
    };
    for (const auto& c : cases) {
        TRect primary = PrimaryArea(c.monitors, screen);
        EXPECT_EQ(primary, c.primary) << c.what;
        // The others are found relative to the primary area just computed. A second monitor with
        // that same area is left out, or the show's own picture would go black.
        EXPECT_EQ(OtherAreas(c.monitors, screen, primary), c.others) << c.what;
    }
}

}  // namespace
