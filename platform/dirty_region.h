// Collects changed rectangles of one surface and hands them out merged.
// A grid of 16x16 tiles keeps a bounding box each, so thousands of scattered
// single pixels cost one box per tile, and a big box comes out as a few
// rectangles.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

class DirtyRegion {
public:
    static constexpr int kTile = 16;

    void Resize(int width, int height);  // forgets what was marked
    void Mark(const TRect& r);           // clipped to the surface
    void MarkAll();
    bool Empty() const { return touched_.empty(); }
    // The marked area as few rectangles, in row order; clears the region.
    std::vector<TRect> Take();
    void Clear();

private:
    struct Box {
        std::int16_t l = 0, t = 0, r = 0, b = 0;  // inside the tile; r == 0: clean
    };
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<Box> boxes_;
    std::vector<int> touched_;
};

}  // namespace platform
