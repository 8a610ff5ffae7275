#include "platform/dirty_region.h"

#include "platform/graphics.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

long long Area(const TRect& r) { return (long long)(r.Right - r.Left) * (r.Bottom - r.Top); }

// The rows [top, bottom) of a tile, as bits.
std::uint16_t RowBits(int top, int bottom) { return std::uint16_t(((1u << bottom) - 1) & ~((1u << top) - 1)); }

}  // namespace

inline bool DirtyRegion::JoinIfCheaper(TRect& into, const TRect& next) const {
    // Rectangles a gap of g pixels apart add at least g pixels: most pairs
    // are told apart without multiplying.
    const long long gapX = std::max(next.Left - into.Right, into.Left - next.Right);
    const long long gapY = std::max(next.Top - into.Bottom, into.Top - next.Bottom);
    if (gapX > joinPixels_ || gapY > joinPixels_) return false;
    const TRect both = Rect(std::min(into.Left, next.Left), std::min(into.Top, next.Top),
                            std::max(into.Right, next.Right), std::max(into.Bottom, next.Bottom));
    if (Area(both) - Area(into) - Area(next) > joinPixels_) return false;
    into = both;
    return true;
}

void DirtyRegion::Resize(int width, int height, int scale) {
    scale = std::max(scale, 1);
    joinPixels_ = kJoinScreenPixels / (scale * scale);
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    boxes_.assign(std::size_t(cols_) * rows_, Box{});
    wholeInRow_.assign(std::size_t(rows_), 0);
    touched_.assign((boxes_.size() + 63) / 64, 0);
    touchedCount_ = 0;
    all_ = false;
}

template <class Visit> void DirtyRegion::ForEachTouched(Visit visit) const {
    if (touchedCount_ == 0) return;
    for (std::size_t w = 0; w < touched_.size(); ++w)
        for (std::uint64_t bits = touched_[w]; bits != 0; bits &= bits - 1)
            visit(int(w * 64 + std::size_t(std::countr_zero(bits))));
}

inline void DirtyRegion::MarkInTile(int ty, int tx, int bl, int bt, int br, int bb) {
    const std::size_t index = std::size_t(ty) * cols_ + tx;
    Box& box = boxes_[index];
    // Tiles at the surface's right and bottom edges may be smaller.
    const int wholeR = std::min(kTile, width_ - tx * kTile), wholeB = std::min(kTile, height_ - ty * kTile);
    const std::uint16_t allRows = RowBits(0, wholeB);
    auto whole = [&] { return box.l == 0 && box.r == wholeR && box.rows == allRows; };
    if (whole()) return;
    const std::uint16_t rows = RowBits(bt, bb);
    if (box.rows == 0) {
        box = Box{std::uint8_t(bl), std::uint8_t(br), rows};
        touched_[index / 64] |= std::uint64_t(1) << (index % 64);
        ++touchedCount_;
    } else {
        box.l = std::min<std::uint8_t>(box.l, std::uint8_t(bl));
        box.r = std::max<std::uint8_t>(box.r, std::uint8_t(br));
        box.rows |= rows;
    }
    if (whole()) ++wholeInRow_[std::size_t(ty)];
}

void DirtyRegion::MarkPixels(const PixelSet* pixels, std::size_t count, int clipWidth, int clipHeight) {
    if (all_) return;
    const unsigned w = unsigned(std::max(0, std::min(width_, clipWidth)));
    const unsigned h = unsigned(std::max(0, std::min(height_, clipHeight)));
    auto on = [w, h](const PixelSet& p) { return unsigned(p.x) < w && unsigned(p.y) < h; };
    // Scattered pixels land in scattered tiles: fetching a few boxes ahead
    // lets their cache misses overlap.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && on(pixels[i + kAhead]))
            __builtin_prefetch(&boxes_[std::size_t(pixels[i + kAhead].y / kTile) * cols_ + pixels[i + kAhead].x / kTile], 1);
        const PixelSet& p = pixels[i];
        if (!on(p)) continue;
        const int ty = p.y / kTile, tx = p.x / kTile;
        if (wholeInRow_[std::size_t(ty)] == cols_) continue;
        const int bx = p.x - tx * kTile, by = p.y - ty * kTile;
        MarkInTile(ty, tx, bx, by, bx + 1, by + 1);
    }
}

void DirtyRegion::Mark(const TRect& rect) {
    int l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
    int r = std::min(rect.Right, width_), b = std::min(rect.Bottom, height_);
    if (r <= l || b <= t || all_) return;
    if (l == 0 && t == 0 && r == width_ && b == height_) {
        all_ = true;
        return;
    }
    const int tx0 = l / kTile, tx1 = (r - 1) / kTile;
    for (int ty = t / kTile; ty <= (b - 1) / kTile; ++ty) {
        // A background that changes the whole screen covers every tile many
        // times over: a row whose tiles are all whole needs no more looking at.
        if (wholeInRow_[std::size_t(ty)] == cols_) continue;
        const int y0 = ty * kTile;
        const int bt = std::max(t, y0) - y0, bb = std::min(b, y0 + kTile) - y0;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int x0 = tx * kTile;
            MarkInTile(ty, tx, std::max(l, x0) - x0, bt, std::min(r, x0 + kTile) - x0, bb);
        }
    }
}

void DirtyRegion::MarkAll() { Mark(Rect(0, 0, width_, height_)); }

void DirtyRegion::Clear() {
    all_ = false;
    if (touchedCount_ == 0) return;
    ForEachTouched([this](int index) { boxes_[std::size_t(index)] = Box{}; });
    std::fill(touched_.begin(), touched_.end(), 0);
    touchedCount_ = 0;
    std::fill(wholeInRow_.begin(), wholeInRow_.end(), 0);
}

std::vector<TRect> DirtyRegion::Take() {
    if (all_) {  // what the tiles, all whole, would join into
        Clear();
        return {Rect(0, 0, width_, height_)};
    }
    if (touchedCount_ == 0) return {};
    // The rows' rectangles go into lists kept from frame to frame: fewer
    // allocations each frame. Beside each, the rows of its tile row that
    // its tiles marked.
    std::vector<TRect>& out = alongRows_;
    std::vector<std::uint32_t>& outRows = alongRowsMarked_;
    out.clear();
    outRows.clear();
    // Along each tile row, neighbouring boxes join into their bounding box
    // when the pixels that adds cost less than one more request would.
    for (int ty = 0; ty < rows_; ++ty) {
        const std::size_t rowStart = out.size();
        if (wholeInRow_[std::size_t(ty)] == cols_) {
            // A row of whole tiles is the one rectangle its tiles join into.
            out.push_back(Rect(0, ty * kTile, width_, std::min(height_, (ty + 1) * kTile)));
            outRows.push_back(RowBits(0, kTile));
            continue;
        }
        const std::size_t begin = std::size_t(ty) * cols_, end = begin + cols_;
        for (std::size_t w = begin / 64; w * 64 < end; ++w) {
            std::uint64_t bits = touched_[w];
            if (w == begin / 64) bits &= ~std::uint64_t(0) << (begin % 64);
            if ((w + 1) * 64 > end) bits &= (std::uint64_t(1) << (end % 64)) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const std::size_t index = w * 64 + std::size_t(std::countr_zero(bits));
                const int tx = int(index - begin);
                const Box& box = boxes_[index];
                const int top = std::countr_zero(box.rows), bottom = kTile - std::countl_zero(box.rows);
                const TRect rect = Rect(tx * kTile + box.l, ty * kTile + top, tx * kTile + box.r, ty * kTile + bottom);
                if (out.size() > rowStart && JoinIfCheaper(out.back(), rect)) {
                    outRows.back() |= box.rows;
                    continue;
                }
                out.push_back(rect);
                outRows.push_back(box.rows);
            }
        }
    }
    // Then rectangles of neighbouring tile rows, by the same rule.
    std::vector<TRect>& merged = joined_;
    std::vector<std::uint32_t>& mergedRows = joinedMarked_;
    merged.clear();
    mergedRows.clear();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const TRect& rect = out[i];
        bool joined = false;
        for (std::size_t j = merged.size(); j-- > 0;) {
            TRect& into = merged[j];
            if (into.Bottom < rect.Top - kTile) break;
            if (into.Bottom <= rect.Top && JoinIfCheaper(into, rect)) {
                mergedRows[j] = kAcrossTileRows;
                joined = true;
                break;
            }
        }
        if (!joined) {
            merged.push_back(rect);
            mergedRows.push_back(outRows[i]);
        }
    }
    // Last, what nothing marked comes out of each rectangle: a tile's
    // scattered pixels span many of its rows, and each row is one more the
    // display must copy and the compare must fetch from memory.
    std::vector<TRect> result;
    result.reserve(merged.size() + merged.size() / 2);
    for (std::size_t i = 0; i < merged.size(); ++i) AppendMarkedRows(merged[i], mergedRows[i], result);
    // A tall rectangle's lower parts may start below the top of the next one.
    const auto byTileRow = [](const TRect& a, const TRect& b) { return a.Top / kTile < b.Top / kTile; };
    if (!std::is_sorted(result.begin(), result.end(), byTileRow))
        std::stable_sort(result.begin(), result.end(), byTileRow);
    Clear();
    return result;
}

void DirtyRegion::AppendMarkedRows(const TRect& r, std::uint32_t marked, std::vector<TRect>& out) const {
    // A run of unmarked rows this long or shorter costs no more than the
    // rectangle that leaving it out would add.
    const long long keptGap = joinPixels_ / r.Width();
    const int tx0 = r.Left / kTile, tx1 = (r.Right - 1) / kTile;
    int top = -1, lastMarked = -1;  // the run so far: [top, lastMarked]
    for (int ty = r.Top / kTile; ty <= (r.Bottom - 1) / kTile; ++ty) {
        const int y0 = ty * kTile;
        // The rows marked in this tile row by the tiles that reach into r.
        std::uint32_t rows = 0;
        if (marked != kAcrossTileRows) {
            rows = marked;
        } else if (wholeInRow_[std::size_t(ty)] == cols_) {
            rows = RowBits(0, kTile);
        } else {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const Box& box = boxes_[std::size_t(ty) * cols_ + tx];
                if (tx * kTile + box.l < r.Right && tx * kTile + box.r > r.Left) rows |= box.rows;
            }
        }
        const int from = std::max(r.Top, y0) - y0, to = std::min(r.Bottom, y0 + kTile) - y0;
        rows &= RowBits(from, to);
        while (rows != 0) {  // each run of marked rows
            const int first = std::countr_zero(rows), run = std::countr_one(rows >> first);
            rows &= ~(((1u << run) - 1) << first);
            const int y = y0 + first;
            if (top >= 0 && y - lastMarked - 1 > keptGap) {
                out.push_back(Rect(r.Left, top, r.Right, lastMarked + 1));
                top = -1;
            }
            if (top < 0) top = y;
            lastMarked = y + run - 1;
        }
    }
    if (top >= 0) out.push_back(Rect(r.Left, top, r.Right, lastMarked + 1));
}

}  // namespace platform
