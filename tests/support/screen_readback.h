// The window tests' read-back of the real display: the platform started
// afresh on it, the pixels where the screen and the picture it should show
// differ, and the wait for the window's first frame.
#pragma once
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/x11/root_capture.h"

namespace testscreen {

// Whether a pixel read back is the one wanted: the same red, green and blue.
inline bool SameColour(TColor shown, TColor wanted) { return (shown & 0xFFFFFF) == (wanted & 0xFFFFFF); }

// The pixels where the screen and the expected picture differ, the first few
// named; empty when there are none.
template <class Same>
std::string Differences(const TBitmap& screen, const TBitmap& expected, Same same) {
    if (screen.Width() < expected.Width() || screen.Height() < expected.Height())
        return "the screen is smaller than the frame";
    std::ostringstream out;
    long count = 0;
    for (int y = 0; y < expected.Height(); ++y) {
        const TColor* s = screen.ScanLine(y);
        const TColor* e = expected.ScanLine(y);
        for (int x = 0; x < expected.Width(); ++x)
            if (!same(s[x], e[x]) && count++ < 5)
                out << " (" << x << "," << y << "): " << std::hex << (s[x] & 0xFFFFFF) << " not "
                    << (e[x] & 0xFFFFFF) << std::dec;
    }
    if (!count) return "";
    return std::to_string(count) + " pixels differ:" + out.str();
}
inline std::string Differences(const TBitmap& screen, const TBitmap& expected) {
    return Differences(screen, expected, SameColour);
}

// The window takes a moment to map; its exposure repaints it whole. The
// differences once the screen shows what expected() gives, or those of the
// last try.
template <class Expected, class Same>
std::string FirstFrame(Expected expected, Same same) {
    std::string differences = "nothing captured";
    for (int i = 0; i < 300 && !differences.empty(); ++i) {
        Application->ProcessMessages();
        if (auto screen = platform::x11::CaptureRoot()) differences = Differences(*screen, *expected(), same);
        if (!differences.empty()) usleep(10000);
    }
    return differences;
}
template <class Expected>
std::string FirstFrame(Expected expected) {
    return FirstFrame(expected, SameColour);
}

// The platform started again, on the display, as options say (a test's
// SetUp, once the display connection is held).
inline void RestartPlatform(const RunOptions& options) {
    StopPlatform();
    Application->Reset();
    StartPlatform(options);
}

// What the last trace record of kind ev says its field is (quoted as the
// trace writes it); empty if there is none.
inline std::string LastTraced(const std::string& ev, const std::string& field) {
    std::string value;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == ev) value = r.Get(field);
    return value;
}

}  // namespace testscreen
