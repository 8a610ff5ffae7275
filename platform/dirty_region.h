// Collects changed rectangles of one surface and hands them out merged.
// A grid of 16x16 tiles keeps, for each tile, the columns from its leftmost
// to its rightmost mark and which of its rows hold one, so thousands of
// scattered single pixels cost a few bytes per tile, and a big box comes out
// as a few rectangles. Each rectangle handed out costs the display a fixed
// amount besides the pixels it carries, so boxes close together go out as
// one larger rectangle, and rows of a box that nothing marked come out of it
// only where they hold more pixels than a rectangle costs.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

struct PixelSet;

namespace platform {

class DirtyRegion {
public:
    static constexpr int kTile = 16;
    // What one more rectangle costs, in screen pixels sent. A frame goes to
    // the display as one request, but each rectangle is still one more
    // clip box and its own short rows for the server to copy and for us to
    // write: measured under Xvfb with the flight's stars, joining boxes that
    // add up to 64 screen pixels cost least; 256 (what a request of its own
    // used to cost) sent some 30 % more.
    static constexpr long long kJoinScreenPixels = 64;

    // Forgets what was marked. scale: each pixel here is a scale x scale
    // block on the screen, so joins pay scale * scale times as much.
    void Resize(int width, int height, int scale = 1);
    void Mark(const TRect& r);           // clipped to the surface
    // Single pixels, those inside clipWidth x clipHeight and the surface.
    void MarkPixels(const PixelSet* pixels, std::size_t count, int clipWidth, int clipHeight);
    void MarkAll();
    bool Empty() const { return touchedCount_ == 0 && !all_; }
    // The marked area as few rectangles, in row order of their tile rows;
    // clears the region.
    std::vector<TRect> Take();
    void Clear();

private:
    // Grows into to cover next too when the pixels that adds cost less than
    // the rectangle it saves.
    bool JoinIfCheaper(TRect& into, const TRect& next) const;
    void MarkInTile(int ty, int tx, int bl, int bt, int br, int bb);  // a box inside tile (tx, ty)
    struct Box {
        std::uint8_t l = 0, r = 0;  // the columns [l, r) inside the tile
        std::uint16_t rows = 0;     // bit y: row y of the tile marked; 0: clean
    };
    // Appends r to out without the runs of its rows that nothing marked,
    // where they hold more pixels than one more rectangle costs. marked:
    // the rows of r's one tile row its tiles marked, or kAcrossTileRows
    // when r reaches over several (then the tiles tell).
    static constexpr std::uint32_t kAcrossTileRows = 1u << 16;
    void AppendMarkedRows(const TRect& r, std::uint32_t marked, std::vector<TRect>& out) const;
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    long long joinPixels_ = kJoinScreenPixels;  // in pixels of this region
    std::vector<Box> boxes_;
    // One bit per tile, set while its box is not clean: walking the words in
    // order yields the touched tiles in row order without sorting them.
    std::vector<std::uint64_t> touched_;
    int touchedCount_ = 0;
    // The whole surface is marked: a background that redraws all of it
    // marks it so every frame, and then no tile needs visiting.
    bool all_ = false;
    template <class Visit> void ForEachTouched(Visit visit) const;
    std::vector<int> wholeInRow_;  // per tile row, how many of its tiles are marked whole
    std::vector<TRect> alongRows_;  // Take's first pass
    std::vector<TRect> joined_;     // and its second
    std::vector<std::uint32_t> alongRowsMarked_, joinedMarked_;  // their marked rows
};

}  // namespace platform
