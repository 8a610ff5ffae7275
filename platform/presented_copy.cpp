#include "platform/presented_copy.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

long long Area(const TRect& r) { return (long long)(r.Right - r.Left) * (r.Bottom - r.Top); }

}  // namespace

void PresentedCopy::TakeAll(const TBitmap& form) {
    width_ = form.Width();
    height_ = form.Height();
    pixels_.resize(std::size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + std::size_t(y) * width_, form.ScanLine(y), std::size_t(width_) * sizeof(TColor));
}

void PresentedCopy::Forget() {
    width_ = height_ = 0;
    pixels_.clear();
}

bool PresentedCopy::Holds(const TBitmap& form) const {
    return width_ > 0 && width_ == form.Width() && height_ == form.Height();
}

void PresentedCopy::Narrow(const TBitmap& form, const std::vector<TRect>& rects, long long joinPixels,
                           std::vector<TRect>& out) {
    out.clear();
    const bool held = Holds(form);
    if (!held) TakeAll(form);
    for (const TRect& given : rects) {
        const TRect r = Rect(std::max(given.Left, 0), std::max(given.Top, 0), std::min(given.Right, width_),
                             std::min(given.Bottom, height_));
        if (r.Empty()) continue;
        if (!held) {
            out.push_back(r);
            continue;
        }
        const int w = r.Width();
        TRect open{};  // the rows joined so far; empty: none
        for (int y = r.Top; y < r.Bottom; ++y) {
            const TColor* now = form.ScanLine(y) + r.Left;
            TColor* shown = pixels_.data() + std::size_t(y) * width_ + r.Left;
            if (std::memcmp(now, shown, std::size_t(w) * sizeof(TColor)) == 0) continue;
            // The ends that are equal, a block at a time, then pixel by pixel.
            constexpr int kBlock = 16;
            constexpr std::size_t kBlockBytes = kBlock * sizeof(TColor);
            int l = 0, e = w;
            while (l + kBlock <= w && std::memcmp(now + l, shown + l, kBlockBytes) == 0) l += kBlock;
            while (now[l] == shown[l]) ++l;
            while (e - kBlock > l && std::memcmp(now + e - kBlock, shown + e - kBlock, kBlockBytes) == 0) e -= kBlock;
            while (now[e - 1] == shown[e - 1]) --e;
            std::memcpy(shown + l, now + l, std::size_t(e - l) * sizeof(TColor));
            const TRect span = Rect(r.Left + l, y, r.Left + e, y + 1);
            if (!open.Empty() && open.Bottom == y) {
                const TRect both = Rect(std::min(open.Left, span.Left), open.Top, std::max(open.Right, span.Right), y + 1);
                if (Area(both) - Area(open) - Area(span) <= joinPixels) {
                    open = both;
                    continue;
                }
            }
            if (!open.Empty()) out.push_back(open);
            open = span;
        }
        if (!open.Empty()) out.push_back(open);
    }
}

}  // namespace platform
