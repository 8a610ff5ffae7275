#include "platform/dirty_region.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

long long Area(const TRect& r) { return (long long)(r.Right - r.Left) * (r.Bottom - r.Top); }

}  // namespace

bool DirtyRegion::JoinIfCheaper(TRect& into, const TRect& next) const {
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
    touched_.assign((boxes_.size() + 63) / 64, 0);
    touchedCount_ = 0;
}

template <class Visit> void DirtyRegion::ForEachTouched(Visit visit) const {
    if (touchedCount_ == 0) return;
    for (std::size_t w = 0; w < touched_.size(); ++w)
        for (std::uint64_t bits = touched_[w]; bits != 0; bits &= bits - 1)
            visit(int(w * 64 + std::size_t(std::countr_zero(bits))));
}

void DirtyRegion::Mark(const TRect& rect) {
    int l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
    int r = std::min(rect.Right, width_), b = std::min(rect.Bottom, height_);
    if (r <= l || b <= t) return;
    for (int ty = t / kTile; ty <= (b - 1) / kTile; ++ty) {
        int y0 = ty * kTile;
        int bt = std::max(t, y0) - y0, bb = std::min(b, y0 + kTile) - y0;
        for (int tx = l / kTile; tx <= (r - 1) / kTile; ++tx) {
            int x0 = tx * kTile;
            int bl = std::max(l, x0) - x0, br = std::min(r, x0 + kTile) - x0;
            int index = ty * cols_ + tx;
            Box& box = boxes_[index];
            if (box.r == 0) {
                box = Box{std::int16_t(bl), std::int16_t(bt), std::int16_t(br), std::int16_t(bb)};
                touched_[std::size_t(index) / 64] |= std::uint64_t(1) << (index % 64);
                ++touchedCount_;
            } else {
                box.l = std::min<std::int16_t>(box.l, std::int16_t(bl));
                box.t = std::min<std::int16_t>(box.t, std::int16_t(bt));
                box.r = std::max<std::int16_t>(box.r, std::int16_t(br));
                box.b = std::max<std::int16_t>(box.b, std::int16_t(bb));
            }
        }
    }
}

void DirtyRegion::MarkAll() { Mark(Rect(0, 0, width_, height_)); }

void DirtyRegion::Clear() {
    if (touchedCount_ == 0) return;
    ForEachTouched([this](int index) { boxes_[std::size_t(index)] = Box{}; });
    std::fill(touched_.begin(), touched_.end(), 0);
    touchedCount_ = 0;
}

std::vector<TRect> DirtyRegion::Take() {
    std::vector<TRect> out;
    if (touchedCount_ == 0) return out;
    out.reserve(std::size_t(touchedCount_));
    // Along each tile row, neighbouring boxes join into their bounding box
    // when the pixels that adds cost less than one more request would.
    int currentRow = -1;
    std::size_t rowStart = 0;
    ForEachTouched([&](int index) {
        int ty = index / cols_, tx = index % cols_;
        const Box& box = boxes_[std::size_t(index)];
        TRect rect = Rect(tx * kTile + box.l, ty * kTile + box.t, tx * kTile + box.r, ty * kTile + box.b);
        if (ty != currentRow) {
            rowStart = out.size();
            currentRow = ty;
        }
        if (out.size() > rowStart && JoinIfCheaper(out.back(), rect)) return;
        out.push_back(rect);
    });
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
