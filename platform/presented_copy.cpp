/*
 * Cuts the rectangles reported for a form down to the pixels that differ from what was last
 * presented. PresentedCopy compares with its own copy of the form, PresentedImage with the screen
 * image itself. Both give ChangedSpans a function that finds one row's changed span and writes it
 * into the remembered pixels at once. When what was remembered doesn't fit the form or image, the
 * clipped rectangles are passed on whole; PresentedCopy then takes a new copy itself, while
 * PresentedImage goes on this way until Take is called. Changes outside the given rectangles are
 * not looked for.
 */
#include "platform/presented_copy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/pixel_scale.h"
#include "platform/rows_ahead.h"

namespace platform {

namespace {

// Widened before multiplying, so that a large rectangle can't overflow int.
long long Area(const TRect& r) { return (long long)(r.Right - r.Left) * (r.Bottom - r.Top); }

// The rows of the rectangles (clipped to w x h) that changed, as spans from
// each row's first to its last changed pixel, joined as Narrow says. The
// changed span of one row comes from span(y, left, width, l, e): false when
// the row kept its pixels, else [l, e) of [0, width), which span has made
// presented.
template <class Span>
void ChangedSpans(const TBitmap& form, const std::vector<TRect>& rects, int w, int h, const std::uint32_t* shown,
                  std::size_t shownPitch, long long joinPixels, std::vector<TRect>& out, Span span) {
    RowsAhead ahead(rects, w, h, form, shown, shownPitch);
    // Each rectangle is joined on its own. Where two overlap, the second finds the shared pixels
    // already presented and doesn't count them as changed again.
    for (const TRect& given : rects) {
        const TRect r = Rect(std::max(given.Left, 0), std::max(given.Top, 0), std::min(given.Right, w),
                             std::min(given.Bottom, h));
        if (r.Empty()) continue;
        TRect open{};  // the rows joined so far; empty: none
        for (int y = r.Top; y < r.Bottom; ++y) {
            // Called once per row before the comparison, unchanged rows included, so that it keeps
            // pace with this loop.
            ahead.Step();
            int l = 0, e = 0;
            if (!span(y, r.Left, r.Width(), l, e)) continue;
            const TRect row = Rect(r.Left + l, y, r.Left + e, y + 1);
            // A row without changes in between leaves open.Bottom short of y, and a new rectangle
            // begins.
            if (!open.Empty() && open.Bottom == y) {
                const TRect both = Rect(std::min(open.Left, row.Left), open.Top, std::max(open.Right, row.Right), y + 1);
                // The left side is the number of extra pixels the joined box would take in. Spans
                // [0, 10) and [5, 15) on two rows give a box of 15 x 2 = 30, so 30 - 10 - 10 = 10
                // extra.
                if (Area(both) - Area(open) - Area(row) <= joinPixels) {
                    open = both;
                    continue;
                }
            }
            if (!open.Empty()) out.push_back(open);
            open = row;
        }
        if (!open.Empty()) out.push_back(open);
    }
}

}  // namespace

// The copy is packed at width_ pixels a row, which the offsets in Narrow rely on.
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
    // Compares sizes only, not which form it is. The zero width left by Forget never matches, so
    // the next Narrow starts afresh.
    return width_ > 0 && width_ == form.Width() && height_ == form.Height();
}

void PresentedCopy::Narrow(const TBitmap& form, const std::vector<TRect>& rects, long long joinPixels,
                           std::vector<TRect>& out) {
    out.clear();
    if (!Holds(form)) {
        // This marks the whole form as presented, so rects must cover whatever the screen doesn't
        // show yet.
        TakeAll(form);
        for (const TRect& given : rects) {
            const TRect r = Rect(std::max(given.Left, 0), std::max(given.Top, 0), std::min(given.Right, width_),
                                 std::min(given.Bottom, height_));
            if (!r.Empty()) out.push_back(r);
        }
        return;
    }
    TColor* const copy = pixels_.data();
    const std::size_t pitch = std::size_t(width_);
    ChangedSpans(form, rects, width_, height_, copy, pitch, joinPixels, out,
                 [&](int y, int left, int w, int& l, int& e) {
                     const TColor* now = form.ScanLine(y) + left;
                     TColor* shown = copy + std::size_t(y) * pitch + left;
                     if (std::memcmp(now, shown, std::size_t(w) * sizeof(TColor)) == 0) return false;
                     // The ends that are equal, a block at a time, then pixel by pixel.
                     constexpr int kBlock = 16;
                     constexpr std::size_t kBlockBytes = kBlock * sizeof(TColor);
                     // The row is known to differ, so the single-pixel loops need no bound. With w
                     // = 40 and changes at 18 and 20, l goes to 16 and then 18, e to 24 and then
                     // 21.
                     l = 0;
                     e = w;
                     while (l + kBlock <= w && std::memcmp(now + l, shown + l, kBlockBytes) == 0) l += kBlock;
                     while (now[l] == shown[l]) ++l;
                     while (e - kBlock > l && std::memcmp(now + e - kBlock, shown + e - kBlock, kBlockBytes) == 0)
                         e -= kBlock;
                     while (now[e - 1] == shown[e - 1]) --e;
                     // From here on these pixels count as presented, so the caller has to present
                     // what out lists.
                     std::memcpy(shown + l, now + l, std::size_t(e - l) * sizeof(TColor));
                     return true;
                 });
}

// Keeps the image's description, not its pixels: the image must already show the form.
void PresentedImage::Take(const TBitmap& form, const ScreenImage& image) {
    image_ = image;
    width_ = form.Width();
    height_ = form.Height();
}

void PresentedImage::Forget() { image_ = ScreenImage{}; }

bool PresentedImage::Holds(const TBitmap& form, const ScreenImage& image) const {
    return image_.pixels && image_.pixels == image.pixels && image_.pitch == image.pitch &&
           image_.width == image.width && image_.height == image.height && image_.swap == image.swap &&
           width_ == form.Width() && height_ == form.Height();
}

void PresentedImage::Narrow(const TBitmap& form, const std::vector<TRect>& rects, const ScreenImage& image,
                            long long joinPixels, std::vector<TRect>& out) {
    out.clear();
    // The form and the image may differ in size; only the part they share is read and written.
    const int w = std::min(form.Width(), image.width), h = std::min(form.Height(), image.height);
    const bool swap = image.swap;
    if (!Holds(form, image)) {
        // Nothing is known of the rest of the image: every reported box goes in.
        for (const TRect& given : rects) {
            const TRect r = Rect(std::max(given.Left, 0), std::max(given.Top, 0), std::min(given.Right, w),
                                 std::min(given.Bottom, h));
            if (r.Empty()) continue;
            for (int y = r.Top; y < r.Bottom; ++y) {
                const TColor* from = form.ScanLine(y) + r.Left;
                std::uint32_t* to = image.pixels + std::size_t(y) * image.pitch + r.Left;
                for (int x = 0; x < r.Width(); ++x) to[x] = ScreenPixel(from[x], swap);
            }
            out.push_back(r);
        }
        return;
    }
    // The pixel format is settled once, outside the rows.
    auto narrow = [&](auto swapped) {
        ChangedSpans(form, rects, w, h, image.pixels, image.pitch, joinPixels, out,
                     [&](int y, int left, int n, int& l, int& e) {
                         const TColor* now = form.ScanLine(y) + left;
                         std::uint32_t* shown = image.pixels + std::size_t(y) * image.pitch + left;
                         l = 0;
                         while (l < n && ScreenPixel(now[l], swapped) == shown[l]) ++l;
                         // Past this point some pixel differs, so the loop from the right stops at
                         // l at the latest.
                         if (l == n) return false;
                         e = n;
                         while (ScreenPixel(now[e - 1], swapped) == shown[e - 1]) --e;
                         for (int x = l; x < e; ++x) shown[x] = ScreenPixel(now[x], swapped);
                         return true;
                     });
    };
    // Each type makes its own instance of the lambda with swapped as a constant, so the inner
    // loops needn't test it per pixel.
    if (swap) narrow(std::true_type{});
    else narrow(std::false_type{});
}

}  // namespace platform
