#include "platform/dirty_region.h"

#include "platform/graphics.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

long long Area(const TRect& r) { return (long long)(r.Right - r.Left) * (r.Bottom - r.Top); }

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
    auto whole = [&] { return box.l == 0 && box.t == 0 && box.r == wholeR && box.b == wholeB; };
    if (box.r != 0 && whole()) return;
    if (box.r == 0) {
        box = Box{std::int16_t(bl), std::int16_t(bt), std::int16_t(br), std::int16_t(bb)};
        touched_[index / 64] |= std::uint64_t(1) << (index % 64);
        ++touchedCount_;
    } else {
        box.l = std::min<std::int16_t>(box.l, std::int16_t(bl));
        box.t = std::min<std::int16_t>(box.t, std::int16_t(bt));
        box.r = std::max<std::int16_t>(box.r, std::int16_t(br));
        box.b = std::max<std::int16_t>(box.b, std::int16_t(bb));
    }
    if (whole()) ++wholeInRow_[std::size_t(ty)];
}

void DirtyRegion::MarkPixels(const PixelSet* pixels, std::size_t count, int clipWidth, int clipHeight) {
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
    if (r <= l || b <= t) return;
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
    if (touchedCount_ == 0) return;
    ForEachTouched([this](int index) { boxes_[std::size_t(index)] = Box{}; });
    std::fill(touched_.begin(), touched_.end(), 0);
    touchedCount_ = 0;
    std::fill(wholeInRow_.begin(), wholeInRow_.end(), 0);
}

std::vector<TRect> DirtyRegion::Take() {
    if (touchedCount_ == 0) return {};
    // The rows' rectangles go into a list kept from frame to frame: one
    // allocation fewer each frame.
    std::vector<TRect>& out = alongRows_;
    out.clear();
    // Along each tile row, neighbouring boxes join into their bounding box
    // when the pixels that adds cost less than one more request would.
    int currentRow = -1;
    std::size_t rowStart = 0;
    const auto add = [&](int index) {
        const int ty = index / cols_, tx = index % cols_;
        const Box& box = boxes_[std::size_t(index)];
        const TRect rect = Rect(tx * kTile + box.l, ty * kTile + box.t, tx * kTile + box.r, ty * kTile + box.b);
        if (ty != currentRow) {
            rowStart = out.size();
            currentRow = ty;
        }
        if (out.size() > rowStart && JoinIfCheaper(out.back(), rect)) return;
        out.push_back(rect);
    };
    if (std::size_t(touchedCount_) > boxes_.size() / 16) {
        // Much of the surface changed: a pass over the tiles row by row, in
        // which a row of whole tiles is the one rectangle its tiles join into.
        for (int ty = 0; ty < rows_; ++ty) {
            if (wholeInRow_[std::size_t(ty)] == cols_) {
                currentRow = ty;
                rowStart = out.size();
                out.push_back(Rect(0, ty * kTile, width_, std::min(height_, (ty + 1) * kTile)));
                continue;
            }
            for (int index = ty * cols_; index < (ty + 1) * cols_; ++index)
                if (boxes_[std::size_t(index)].r != 0) add(index);
        }
    } else {
        ForEachTouched(add);
    }
    // Then rectangles of neighbouring tile rows, by the same rule.
    std::vector<TRect> merged;
    merged.reserve(out.size());
    for (const TRect& rect : out) {
        bool joined = false;
        for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
            if (it->Bottom < rect.Top - kTile) break;
            if (it->Bottom <= rect.Top && JoinIfCheaper(*it, rect)) {
                joined = true;
                break;
            }
        }
        if (!joined) merged.push_back(rect);
    }
    Clear();
    return merged;
}

}  // namespace platform
