// The pixel scale and the enlargement of presented rectangles.
#include "platform/pixel_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/runtime.h"

namespace platform {

namespace {

struct StoredScreenSettings {
    int pixelSize = 0;
    std::string desktopPicture;
};
StoredScreenSettings stored;

// SharpDesktopOf hands out a plain pointer to picture, which is valid only until the next
// KeepFullDesktop replaces it.
struct FullDesktop {
    std::unique_ptr<TBitmap> picture;
    int scale = 0;
    std::uint64_t capture = 0;
};
FullDesktop fullDesktop;

}  // namespace

// Whole division: a height of 1079 gives 1, 1080 gives 2. Below 540 it would give 0, which the max
// lifts to 1.
int AutomaticPixelScale(int height) { return std::max(1, height / 540); }

// The first positive value wins, then the smaller side caps it: a 3 x 200 window asked for scale 4
// gets 3, so width / s is still 1.
int PixelScaleFor(int width, int height) {
    int s = CurrentOptions().pixelSize;
    if (s <= 0) s = stored.pixelSize;
    if (s <= 0) s = AutomaticPixelScale(height);
    // A tiny window (a framework's thumbnail) keeps at least one logical pixel.
    return std::max(1, std::min({s, std::max(width, 1), std::max(height, 1)}));
}

int PixelScale() {
    Backend& backend = CurrentBackend();
    if (!backend.EnlargesScenes()) return 1;
    return PixelScaleFor(backend.ScreenWidth(), backend.ScreenHeight());
}

void UseStoredScreenSettings(int pixelSize, const std::string& desktopPicture) {
    // A value outside 1 to 4 is stored as 0, so PixelScaleFor falls through to the automatic scale
    // instead of using it.
    stored.pixelSize = pixelSize >= 1 && pixelSize <= 4 ? pixelSize : 0;
    stored.desktopPicture = desktopPicture;
}

const std::string& DesktopPictureFile() {
    const std::string& file = CurrentOptions().desktopFile;
    return file.empty() ? stored.desktopPicture : file;
}

// Needs s of at least 1. Columns and rows that don't fill a whole block are dropped: a width of
// 1366 at s = 4 gives 341, leaving out the last two columns.
std::unique_ptr<TBitmap> ReducePicture(const TBitmap& full, int s) {
    auto out = std::make_unique<TBitmap>();
    const int w = full.Width() / s, h = full.Height() / s;
    out->SetSize(w, h);
    const unsigned n = unsigned(s * s);
    for (int y = 0; y < h; ++y) {
        TColor* row = out->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0;
            for (int dy = 0; dy < s; ++dy) {
                const TColor* src = full.ScanLine(y * s + dy) + x * s;
                for (int dx = 0; dx < s; ++dx) {
                    r += src[dx] & 0xFF;
                    g += (src[dx] >> 8) & 0xFF;
                    b += (src[dx] >> 16) & 0xFF;
                }
            }
            // Adding n / 2 rounds to nearest: at s = 2 a channel sum of 10 gives (10 + 2) / 4 = 3,
            // not 2. The top byte comes out 0, which matters because the snapshot test in
            // EnlargeRect compares whole pixels.
            row[x] = TColor(((r + n / 2) / n) | (((g + n / 2) / n) << 8) | (((b + n / 2) / n) << 16));
        }
    }
    return out;
}

// Takes ownership and destroys the picture kept before. The counter goes up even if the new bitmap
// lands at the old address, so a holder can tell them apart.
void KeepFullDesktop(std::unique_ptr<TBitmap> full, int s) {
    fullDesktop.picture = std::move(full);
    fullDesktop.scale = s;
    ++fullDesktop.capture;
}

SharpDesktop SharpDesktopOf(TForm* form, int s) {
    if (!form || !form->DesktopImage || !fullDesktop.picture || fullDesktop.scale != s) return {};
    const TImage* image = form->DesktopImage;
    if (!image->HasPicture()) return {};
    const TBitmap* reduced = const_cast<TImage*>(image)->Picture();
    const TBitmap* full = fullDesktop.picture.get();
    const TBitmap* surface = form->Surface();
    // EnlargeRect clips only to the form and then reads both pictures at the form's coordinates,
    // so they must cover it. A 960 x 540 surface at s = 2 needs a full picture of at least 1920 x
    // 1080.
    if (reduced->Width() < surface->Width() || reduced->Height() < surface->Height() ||
        full->Width() < surface->Width() * s || full->Height() < surface->Height() * s)
        return {};
    return {reduced, full, fullDesktop.capture};
}

namespace {

// One screen row of the full-resolution desktop, in the screen's order.
// Shifts and masks, so that the compiler does several pixels at once.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize")]]
#endif
void CopyDesktopRow(const TColor* __restrict src, std::uint32_t* __restrict dst, std::size_t n, bool swap) {
    if (!swap) {
        std::memcpy(dst, src, n * sizeof(std::uint32_t));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const TColor c = src[i];
        // Must give the same value as ScreenPixel with swap, or desktop and drawn pixels would
        // differ in colour: 0x00112233 becomes 0xFF332211.
        dst[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
}

// A stretch of one logical row: all of it the unchanged desktop, or all of
// it drawn by the saver.
struct Run {
    // Logical columns of the form, right excluded; they are not relative to the rectangle being
    // enlarged.
    int left, right;
    bool sharp;
};

}  // namespace

// dst is the top left pixel of the whole screen, not of r. Each logical row is built once as the
// top screen row of its blocks, and the s - 1 rows below are filled from it or from the full
// desktop.
void EnlargeRect(const TBitmap& form, TRect r, int s, const SharpDesktop& sharp, std::uint32_t* dst,
                 std::size_t pitch, bool swapRedBlue) {
    // Clipping has to come before the offsets below: a negative Left cast to size_t would wrap to
    // a huge value.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, form.Width());
    r.Bottom = std::min(r.Bottom, form.Height());
    if (r.Empty()) return;
    const std::size_t span = std::size_t(r.Width()) * s;
    if (!sharp.reduced) {
        // Drawn pixels only: each one s times along the block's top row,
        // the rows below copies of it. A frame brings hundreds of tiny
        // rectangles (a star, a point of a ring), so no set-up per call.
        for (int y = r.Top; y < r.Bottom; ++y) {
            const TColor* src = form.ScanLine(y);
            // With s = 2, a pitch of 1920, y = 5 and r.Left = 10 this is dst + 5 * 2 * 1920 + 20,
            // or pixel 19220.
            std::uint32_t* first = dst + std::size_t(y) * s * pitch + std::size_t(r.Left) * s;
            std::uint32_t* out = first;
            for (int x = r.Left; x < r.Right; ++x, out += s) std::fill_n(out, s, ScreenPixel(src[x], swapRedBlue));
            for (int dy = 1; dy < s; ++dy) std::memcpy(first + std::size_t(dy) * pitch, first, span * sizeof(std::uint32_t));
        }
        return;
    }
    // Kept between calls so that its memory is reused, and one per thread so that concurrent calls
    // don't share it.
    static thread_local std::vector<Run> runs;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor* src = form.ScanLine(y);
        const TColor* desk = sharp.reduced ? sharp.reduced->ScanLine(y) : nullptr;
        std::uint32_t* first = dst + std::size_t(y) * s * pitch + std::size_t(r.Left) * s;
        // The row as runs: the desktop shows where the form's pixel is the
        // snapshot's, as whole rows of the full-resolution picture.
        runs.clear();
        for (int x = r.Left; x < r.Right;) {
            // Only equality counts: a pixel drawn in exactly the snapshot's colour is shown as
            // desktop too.
            const bool isSharp = desk && src[x] == desk[x];
            int e = x + 1;
            if (desk)
                while (e < r.Right && (src[e] == desk[e]) == isSharp) ++e;
            else
                e = r.Right;
            // Each run extends as far as its kind goes, so neighbours alternate. With pixels
            // equal, equal, changed, equal from column 0, the runs are [0, 2) sharp, [2, 3) drawn
            // and [3, 4) sharp.
            runs.push_back({x, e, isSharp});
            x = e;
        }
        // The block's top row; below it drawn runs repeat it.
        for (const Run& run : runs) {
            std::uint32_t* out = first + std::size_t(run.left - r.Left) * s;
            if (run.sharp) {
                CopyDesktopRow(sharp.full->ScanLine(y * s) + std::size_t(run.left) * s, out,
                               std::size_t(run.right - run.left) * s, swapRedBlue);
                continue;
            }
            for (int x = run.left; x < run.right; ++x, out += s) std::fill_n(out, s, ScreenPixel(src[x], swapRedBlue));
        }
        // r is not empty, so runs[0] exists. Since neighbours alternate, more than one run means
        // that at least one is sharp.
        const bool anySharp = runs.size() > 1 || runs[0].sharp;
        for (int dy = 1; dy < s; ++dy) {
            std::uint32_t* row = first + std::size_t(dy) * pitch;
            if (!anySharp) {
                std::memcpy(row, first, span * sizeof(std::uint32_t));
                continue;
            }
            // A drawn run looks the same in all s rows and is copied from the first. A sharp run
            // has its own picture row, y * s + dy, for each of them.
            for (const Run& run : runs) {
                const std::size_t offset = std::size_t(run.left - r.Left) * s, n = std::size_t(run.right - run.left) * s;
                if (run.sharp)
                    CopyDesktopRow(sharp.full->ScanLine(y * s + dy) + std::size_t(run.left) * s, row + offset, n,
                                   swapRedBlue);
                else
                    std::memcpy(row + offset, first + offset, n * sizeof(std::uint32_t));
            }
        }
    }
}

// Works row by row and remembers only the runs of the row before. The lists are appended to and
// never cleared here, so rectangles from earlier calls stay in them.
void SplitSharpAndDrawn(const TBitmap& form, TRect r, const SharpDesktop& sharp, std::vector<TRect>& sharpRects,
                        std::vector<TRect>& drawnRects) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, form.Width());
    r.Bottom = std::min(r.Bottom, form.Height());
    if (r.Empty()) return;
    if (!sharp.reduced) {
        drawnRects.push_back(r);
        return;
    }
    // The row before's runs, in order: which list and which rectangle each
    // one made taller or began.
    struct Open {
        int left, right;
        bool sharp;
        // A position and not a pointer, because push_back may move the list's elements.
        std::size_t index;
    };
    static thread_local std::vector<Open> above, here;
    // What an earlier call left here holds positions in that call's lists.
    above.clear();
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor* src = form.ScanLine(y);
        const TColor* desk = sharp.reduced->ScanLine(y);
        here.clear();
        // Only moves forward, as the runs of both rows go from left to right; a row is matched in
        // one pass.
        std::size_t a = 0;
        for (int x = r.Left; x < r.Right;) {
            const bool isSharp = src[x] == desk[x];
            int e = x + 1;
            while (e < r.Right && (src[e] == desk[e]) == isSharp) ++e;
            std::vector<TRect>& list = isSharp ? sharpRects : drawnRects;
            while (a < above.size() && above[a].left < x) ++a;
            // Both ends and the kind must agree, or the taller rectangle would take in pixels of
            // the other kind. Runs [0, 5) on rows 3 and 4 make Rect(0, 3, 5, 5); a run [0, 6) on
            // row 5 begins Rect(0, 5, 6, 6).
            if (a < above.size() && above[a].left == x && above[a].right == e && above[a].sharp == isSharp) {
                ++list[above[a].index].Bottom;
                here.push_back({x, e, isSharp, above[a].index});
            } else {
                list.push_back(Rect(x, y, e, y + 1));
                here.push_back({x, e, isSharp, list.size() - 1});
            }
            x = e;
        }
        std::swap(above, here);
    }
}

// Screen pixels beyond the picture's width or height keep what they held, and without a full
// picture nothing is written.
void CopySharpDesktop(const SharpDesktop& sharp, std::uint32_t* dst, std::size_t pitch, int w, int h,
                      bool swapRedBlue) {
    if (!sharp.full) return;
    w = std::min(w, sharp.full->Width());
    h = std::min(h, sharp.full->Height());
    for (int y = 0; y < h; ++y)
        CopyDesktopRow(sharp.full->ScanLine(y), dst + std::size_t(y) * pitch, std::size_t(std::max(w, 0)), swapRedBlue);
}

std::unique_ptr<TBitmap> ScreenPicture(TForm& form) {
    const TBitmap& surface = *form.Surface();
    // A form that isn't the screen's own is copied at its real size, whatever the scale.
    const int s = IsScreenForm(&form) ? PixelScale() : 1;
    auto out = std::make_unique<TBitmap>();
    if (s == 1) {
        out->Assign(surface);
        return out;
    }
    Backend& backend = CurrentBackend();
    out->SetSize(std::max(backend.ScreenWidth(), surface.Width() * s), std::max(backend.ScreenHeight(), surface.Height() * s));
    // Whole division may leave a strip that no block covers: a screen 1921 wide over a surface of
    // 960 at s = 2 has one column left, which stays black.
    for (int y = 0; y < out->Height(); ++y) std::fill_n(out->ScanLine(y), out->Width(), TColor(0));
    // Passing ScanLine(0) with the width as pitch relies on the rows of out lying one after
    // another, top row first. There is no swap, as a TBitmap keeps the form's pixel order.
    EnlargeRect(surface, Rect(0, 0, surface.Width(), surface.Height()), s, SharpDesktopOf(&form, s),
                reinterpret_cast<std::uint32_t*>(out->ScanLine(0)), std::size_t(out->Width()), false);
    return out;
}

}  // namespace platform
