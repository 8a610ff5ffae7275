// Collects changed rectangles of one surface and hands them out merged.
// A grid of 16x16 tiles keeps a bounding box each, so thousands of scattered
// single pixels cost one box per tile, and a big box comes out as a few
// rectangles. Each rectangle handed out becomes one request to the display,
// and a request has a fixed cost besides the pixels it carries, so boxes
// close together go out as one larger rectangle.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

class DirtyRegion {
public:
    static constexpr int kTile = 16;
    // What one more rectangle costs the display, in pixels sent: measured
    // under Xvfb at 1920x1080, a request costs the server about 1 us on top
    // of some 0.25 ns a byte (a 1000-pixel box's worth), and the client
    // builds it and swaps its pixels on top of that. Kept lower than that, so
    // that scattered pixels never make a frame's worth of rows go out.
    static constexpr long long kRequestPixels = 256;

    void Resize(int width, int height);  // forgets what was marked
    void Mark(const TRect& r);           // clipped to the surface
    void MarkAll();
    bool Empty() const { return touched_.empty(); }
    // The marked area as few rectangles, in row order; clears the region.
    std::vector<TRect> Take();
    void Clear();

private:
    // Grows into to cover next too when the pixels that adds cost less than
    // the request it saves.
    static bool JoinIfCheaper(TRect& into, const TRect& next);
    struct Box {
        std::int16_t l = 0, t = 0, r = 0, b = 0;  // inside the tile; r == 0: clean
    };
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<Box> boxes_;
    std::vector<int> touched_;
};

}  // namespace platform
