// Bitmaps and their canvases: plain 32-bit rows of TColor, drawn on directly.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/row_fill.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace platform {

const bool kFillRowAvx2 = [] {
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx2"));
}();

__attribute__((target("avx2"))) void FillRowAvx2(TColor* p, std::size_t n, TColor c) {
    const __m256i v = _mm256_set1_epi32(int(c));
    TColor* const end = p + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    auto* at = reinterpret_cast<__m256i*>((reinterpret_cast<std::uintptr_t>(p) + 32) & ~std::uintptr_t(31));
    for (; reinterpret_cast<TColor*>(at + 1) <= end; ++at) _mm256_store_si256(at, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
}

}  // namespace platform
#endif

namespace {

using platform::FillRow;

// The dialog face: a light, slightly warm neutral grey (R 212, G 208, B 200).
constexpr TColor kFaceGrey = RGB(212, 208, 200);
// The desktop behind the forms: a muted teal (R 0, G 120, B 128).
constexpr TColor kDesktopTeal = RGB(0, 120, 128);

// Largest bitmap we agree to hold: 2^28 pixels (1 GiB of pixels).
constexpr long long kMaxPixels = 1LL << 28;

inline TColor Plain(TColor c) { return (c & clSystemFlag) ? ColorToRGB(c) : (c & 0x00FFFFFF); }

TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

void CheckSize(int width, int height) {
    if (width < 0 || height < 0)
        throw EGraphicError("Invalid bitmap size " + std::to_string(width) + " x " + std::to_string(height));
    if ((long long)width * height > kMaxPixels)
        throw EGraphicError("Bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
}

// Clips a w x h block copy to both bitmaps; false when nothing is left.
bool ClipBlock(const TBitmap* dst, long long& dx, long long& dy, const TBitmap* src, long long& sx, long long& sy,
               long long& w, long long& h) {
    const long long sw = src->Width(), sh = src->Height();
    const long long dw = dst->Width(), dh = dst->Height();
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, sw - sx, dw - dx});
    h = std::min({h, sh - sy, dh - dy});
    return w > 0 && h > 0;
}

// Copies a w x h block between bitmaps (possibly the same one), clipped on
// both. Returns the destination rectangle actually written.
TRect Blit(TBitmap* dst, long long dx, long long dy, const TBitmap* src, long long sx, long long sy,
           long long w, long long h) {
    if (!ClipBlock(dst, dx, dy, src, sx, sy, w, h)) return TRect{};
    const long long sw = src->Width(), dw = dst->Width();
    const std::size_t bytes = std::size_t(w) * sizeof(TColor);
    // Whole rows of equally wide bitmaps lie end to end: one block.
    if (dst != src && w == sw && w == dw) {
        std::memcpy(dst->ScanLine(int(dy)), src->ScanLine(int(sy)), bytes * std::size_t(h));
        return Bounds(int(dx), int(dy), int(w), int(h));
    }
    // Rows overlap only when both are the same bitmap; walk away from the overlap.
    if (dst == src && dy > sy) {
        for (long long r = h - 1; r >= 0; --r)
            std::memmove(dst->ScanLine(int(dy + r)) + dx, src->ScanLine(int(sy + r)) + sx, bytes);
    } else {
        for (long long r = 0; r < h; ++r)
            std::memmove(dst->ScanLine(int(dy + r)) + dx, src->ScanLine(int(sy + r)) + sx, bytes);
    }
    return Bounds(int(dx), int(dy), int(w), int(h));
}

// A block copy between two bitmaps that reports to sink only the pixels it
// really changed: on each row, the span from the first to the last pixel
// that differed. A copy over an unchanged part of the picture (the black
// around a ship, the desktop under a sprite) then costs no presenting, and
// the slanted edges of a moved figure only their own pixels of each row.
// Rows equal already are left as they are.
void BlitReportingChanges(TBitmap* dst, long long dx, long long dy, const TBitmap* src, long long sx, long long sy,
                          long long w, long long h, DirtySink* sink) {
    if (!ClipBlock(dst, dx, dy, src, sx, sy, w, h)) return;
    for (long long r = 0; r < h; ++r) {
        const long long y = dy + r;
        TColor* to = dst->ScanLine(int(y)) + dx;
        const TColor* from = src->ScanLine(int(sy + r)) + sx;
        if (std::memcmp(to, from, std::size_t(w) * sizeof(TColor)) == 0) continue;
        // The ends that are equal, found a block at a time (a picture that
        // changed all over stops at once), then pixel by pixel.
        constexpr long long kBlock = 16;
        const std::size_t blockBytes = std::size_t(kBlock) * sizeof(TColor);
        long long l = 0, e = w;
        while (l + kBlock <= w && std::memcmp(to + l, from + l, blockBytes) == 0) l += kBlock;
        while (to[l] == from[l]) ++l;
        while (e - kBlock > l && std::memcmp(to + e - kBlock, from + e - kBlock, blockBytes) == 0) e -= kBlock;
        while (to[e - 1] == from[e - 1]) --e;
        std::memcpy(to + l, from + l, std::size_t(e - l) * sizeof(TColor));
        sink->MarkDirty(TRect{int(dx + l), int(y), int(dx + e), int(y + 1)});
    }
}

// q and r of (a * b + c) / d, where a * b + c may need more than 64 bits but
// the quotient does not. 32-bit targets have no 128-bit integer type, so
// there the sum is built from 32-bit halves and divided bit by bit.
void MulAddDivide(unsigned long long a, unsigned long long b, unsigned long long c, unsigned long long d,
                  long long& q, long long& r) {
    unsigned long long product = 0;
    if (!__builtin_mul_overflow(a, b, &product) && product + c >= product) {  // fits in 64 bits: one division
        q = (long long)((product + c) / d);
        r = (long long)((product + c) % d);
        return;
    }
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 num = (unsigned __int128)a * b + c;
    q = (long long)(num / d);
    r = (long long)(num % d);
#else
    const unsigned long long mask = 0xFFFFFFFFull;
    const unsigned long long aL = a & mask, aH = a >> 32, bL = b & mask, bH = b >> 32;
    const unsigned long long ll = aL * bL, lh = aL * bH, hl = aH * bL, hh = aH * bH;
    const unsigned long long mid = (ll >> 32) + (lh & mask) + (hl & mask);
    unsigned long long lo = (ll & mask) | (mid << 32);
    unsigned long long hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
    lo += c;
    if (lo < c) ++hi;
    unsigned long long quotient = 0, remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const unsigned long long next = bit >= 64 ? (hi >> (bit - 64)) & 1 : (lo >> bit) & 1;
        remainder = (remainder << 1) | next;
        quotient <<= 1;
        if (remainder >= d) {
            remainder -= d;
            quotient |= 1;
        }
    }
    q = (long long)quotient;
    r = (long long)remainder;
#endif
}

// A 1-pixel line from (x0, y0) toward (x1, y1), leaving out (x1, y1). Pixel i
// along the major axis sits at the minor offset round(i * dminor / dmajor),
// halves rounded away from the start; only the part on the bitmap is walked.
void DrawLine(TBitmap* bmp, long long x0, long long y0, long long x1, long long y1, TColor color) {
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) return;
    const bool xMajor = adx >= ady;
    const long long m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const long long sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long dMaj = xMajor ? adx : ady, dMin = xMajor ? ady : adx;
    const long long majLen = xMajor ? bmp->Width() : bmp->Height();
    const long long minLen = xMajor ? bmp->Height() : bmp->Width();

    // Steps i in [first, last) whose major coordinate lies on the bitmap.
    long long first = 0, last = dMaj;
    if (sm > 0) {
        first = std::max(first, -m0);
        last = std::min(last, majLen - m0);
    } else {
        first = std::max(first, m0 - (majLen - 1));
        last = std::min(last, m0 + 1);
    }
    if (first >= last) return;

    const long long den = 2 * dMaj;
    // Step i moves the minor coordinate by the whole part of
    // (2 i dMin + dMaj) / den, which never falls as i grows. Coordinates may be
    // far off the bitmap, so it needs 128 bits.
    const auto minorSteps = [&](long long i) {
        long long q = 0, rem = 0;
        MulAddDivide(2 * (unsigned long long)i, (unsigned long long)dMin, (unsigned long long)dMaj,
                     (unsigned long long)den, q, rem);
        return q;
    };
    // A line that leaves the bitmap's rows (columns, for a steep one) keeps
    // to the steps whose minor coordinate lies on it: the long edges of
    // figures near the eye cross the bitmap only briefly.
    const long long nEnd = n0 + sn * dMin;
    if (n0 < 0 || n0 >= minLen || nEnd < 0 || nEnd >= minLen) {
        const long long fewest = sn > 0 ? -n0 : n0 - (minLen - 1), most = sn > 0 ? minLen - 1 - n0 : n0;
        const auto firstStep = [](long long lo, long long hi, auto reached) {  // the first i in [lo, hi) reached
            while (lo < hi) {
                const long long mid = lo + (hi - lo) / 2;
                if (reached(mid)) hi = mid;
                else lo = mid + 1;
            }
            return lo;
        };
        if (minorSteps(first) < fewest)
            first = firstStep(first, last, [&](long long i) { return minorSteps(i) >= fewest; });
        if (first < last && minorSteps(last - 1) > most)
            last = firstStep(first, last, [&](long long i) { return minorSteps(i) > most; });
        if (first >= last) return;
    }

    long long q = 0, rem = dMaj;  // a line that starts on the bitmap
    if (first > 0)
        MulAddDivide(2 * (unsigned long long)first, (unsigned long long)dMin, (unsigned long long)dMaj,
                     (unsigned long long)den, q, rem);
    // Every step left lies on the bitmap: walk its pixels by their address.
    const std::ptrdiff_t stride = bmp->Width();
    const long long m = m0 + sm * first, n = n0 + sn * q;
    const long long x = xMajor ? m : n, y = xMajor ? n : m;
    TColor* const base = bmp->ScanLine(0);
    std::ptrdiff_t at = std::ptrdiff_t(y) * stride + std::ptrdiff_t(x);
    const std::ptrdiff_t majorStep = xMajor ? sm : sm * stride, minorStep = xMajor ? sn * stride : sn;
    const long long up = 2 * dMin;  // 2 dMin <= den: the minor coordinate moves at most once a step
    for (long long i = first; i < last; ++i, at += majorStep) {
        base[at] = color;
        rem += up;
        if (rem >= den) {
            rem -= den;
            at += minorStep;
        }
    }
}

// A polygon's interior in fill and its outline in pen, on bmp; returns the
// box its pixels lie in, clipped to bmp.
TRect DrawPolygon(TBitmap* bmp, const TPoint* pts, int count, TColor fill, TColor pen) {
    const int w = bmp->Width(), h = bmp->Height();

    long long minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<long long>(minX, pts[i].x);
        maxX = std::max<long long>(maxX, pts[i].x);
        minY = std::min<long long>(minY, pts[i].y);
        maxY = std::max<long long>(maxY, pts[i].y);
    }

    // Interior: pixel (x, y) is inside when the point (x, y) is, by the
    // alternate (even-odd) rule, counting left and top edges in and right and
    // bottom edges out (pixels sit on whole coordinates, as the outline's do).
    // An edge from ya to yb (ya < yb) crosses rows ya .. yb - 1; a span runs
    // from the first pixel at or right of one crossing to the last left of
    // the next.
    struct Edge { long long xa, ya, dx, dy; };
    constexpr int kSmall = 16;
    Edge smallEdges[kSmall];
    std::vector<Edge> bigEdges;
    Edge* edges = smallEdges;
    if (count > kSmall) {
        bigEdges.resize(std::size_t(count));
        edges = bigEdges.data();
    }
    int edgeCount = 0;
    for (int i = 0; i < count; ++i) {
        TPoint a = pts[i], b = pts[(i + 1) % count];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges[edgeCount++] = Edge{a.x, a.y, (long long)b.x - a.x, (long long)b.y - a.y};
    }
    const long long rowFirst = std::max<long long>(0, minY), rowLast = std::min<long long>(h, maxY);
    // Within +-2^24 a crossing's quotient, rounded once, cannot reach a whole
    // number it does not equal (it is at least 1/dy from one), so the exact
    // ceiling below gives the pixels the rounded one gives further out; it
    // steps each edge by a whole quotient and a remainder instead of dividing.
    constexpr long long kExact = 1LL << 24;
    if (minX > -kExact && maxX < kExact && minY > -kExact && maxY < kExact) {
        struct Step { long long q, r, dq, dr; };  // crossing = xa + q + r / dy, 0 <= r < dy
        auto floorDiv = [](long long a, long long d) { return a / d - (a % d < 0 ? 1 : 0); };
        Step smallSteps[kSmall];
        long long smallCs[kSmall];
        std::vector<Step> bigSteps;
        std::vector<long long> bigCs;
        Step* steps = smallSteps;
        long long* cs = smallCs;
        if (edgeCount > kSmall) {
            bigSteps.resize(std::size_t(edgeCount));
            bigCs.resize(std::size_t(edgeCount));
            steps = bigSteps.data();
            cs = bigCs.data();
        }
        for (int e = 0; e < edgeCount; ++e) {
            const Edge& ed = edges[e];
            const long long num = (std::max(rowFirst, ed.ya) - ed.ya) * ed.dx;
            Step& st = steps[e];
            st.q = floorDiv(num, ed.dy);
            st.r = num - st.q * ed.dy;
            st.dq = floorDiv(ed.dx, ed.dy);
            st.dr = ed.dx - st.dq * ed.dy;
        }
        int smallActive[kSmall];
        std::vector<int> bigActive;
        int* active = smallActive;
        if (edgeCount > kSmall) {
            bigActive.resize(std::size_t(edgeCount));
            active = bigActive.data();
        }
        // Between two corner heights the same edges cross every row.
        for (long long y = rowFirst; y < rowLast;) {
            long long until = rowLast;
            int activeCount = 0;
            for (int e = 0; e < edgeCount; ++e) {
                const Edge& ed = edges[e];
                if (y < ed.ya) {
                    until = std::min(until, ed.ya);
                } else if (y < ed.ya + ed.dy) {
                    until = std::min(until, ed.ya + ed.dy);
                    active[activeCount++] = e;
                }
            }
            if (activeCount == 2) {
                // The common case, a convex figure's left and right edges: one
                // span a row, from the lesser crossing to the greater (edges
                // that cross each other swap sides), each edge stepped in
                // registers.
                const Edge& ea = edges[active[0]];
                const Edge& eb = edges[active[1]];
                Step& sa = steps[active[0]];
                Step& sb = steps[active[1]];
                const long long xa = ea.xa, ya = ea.dy, dqa = sa.dq, dra = sa.dr;
                const long long xb = eb.xa, yb = eb.dy, dqb = sb.dq, drb = sb.dr;
                long long qa = sa.q, ra = sa.r, qb = sb.q, rb = sb.r;
                TColor* row = bmp->ScanLine(int(y));
                for (; y < until; ++y, row += w) {
                    const long long ca = xa + qa + (ra != 0), cb = xb + qb + (rb != 0);
                    // Whether a remainder carries follows no pattern the
                    // processor could predict: it is taken without a branch.
                    ra += dra;
                    const long long carryA = ra >= ya;
                    qa += dqa + carryA;
                    ra -= ya & -carryA;
                    rb += drb;
                    const long long carryB = rb >= yb;
                    qb += dqb + carryB;
                    rb -= yb & -carryB;
                    const long long left = std::max<long long>(std::min(ca, cb), 0);
                    const long long right = std::min<long long>(std::max(ca, cb), w);
                    if (left < right) FillRow(row + left, std::size_t(right - left), fill);
                }
                sa.q = qa;
                sa.r = ra;
                sb.q = qb;
                sb.r = rb;
                continue;
            }
            for (; y < until; ++y) {
                int n = 0;
                for (int a = 0; a < activeCount; ++a) {
                    const Edge& ed = edges[active[a]];
                    Step& st = steps[active[a]];
                    const long long c = ed.xa + st.q + (st.r != 0);  // the crossing's ceiling
                    int k = n++;
                    while (k > 0 && cs[k - 1] > c) { cs[k] = cs[k - 1]; --k; }
                    cs[k] = c;
                    st.q += st.dq;
                    st.r += st.dr;
                    if (st.r >= ed.dy) { st.r -= ed.dy; ++st.q; }
                }
                TColor* row = bmp->ScanLine(int(y));
                for (int k = 0; k + 1 < n; k += 2) {
                    const long long left = std::clamp<long long>(cs[k], 0, w), right = std::clamp<long long>(cs[k + 1], 0, w);
                    if (left < right) FillRow(row + left, std::size_t(right - left), fill);
                }
            }
        }
    } else {
        double smallXs[kSmall];
        std::vector<double> bigXs;
        double* xs = smallXs;
        if (edgeCount > kSmall) {
            bigXs.resize(std::size_t(edgeCount));
            xs = bigXs.data();
        }
        for (long long y = rowFirst; y < rowLast; ++y) {
            int n = 0;
            for (int e = 0; e < edgeCount; ++e) {
                const Edge& ed = edges[e];
                if (y < ed.ya || y >= ed.ya + ed.dy) continue;
                // One rounding only (a product of whole numbers, then a quotient),
                // so crossings on whole coordinates come out exact.
                const double x = double(ed.xa) + double(y - ed.ya) * double(ed.dx) / double(ed.dy);
                int k = n++;
                while (k > 0 && xs[k - 1] > x) { xs[k] = xs[k - 1]; --k; }
                xs[k] = x;
            }
            TColor* row = bmp->ScanLine(int(y));
            for (int k = 0; k + 1 < n; k += 2) {
                const double l = std::ceil(xs[k]), r = std::ceil(xs[k + 1]);
                const int left = l < 0 ? 0 : (l > w ? w : int(l));
                const int right = r < 0 ? 0 : (r > w ? w : int(r));
                if (left < right) FillRow(row + left, std::size_t(right - left), fill);
            }
        }
    }

    // Outline: the closed figure's edges, each leaving out its end point,
    // which the next edge starts from.
    for (int i = 0; i < count; ++i) {
        const TPoint a = pts[i], b = pts[(i + 1) % count];
        DrawLine(bmp, a.x, a.y, b.x, b.y, pen);
    }
    return TRect{int(std::clamp<long long>(minX, 0, w)), int(std::clamp<long long>(minY, 0, h)),
                 int(std::clamp<long long>(maxX + 1, 0, w)), int(std::clamp<long long>(maxY + 1, 0, h))};
}


}  // namespace

TColor ColorToRGB(TColor c) {
    if (!(c & clSystemFlag)) return c & 0x00FFFFFF;
    switch (c & 0xFF) {
        case 1: return kDesktopTeal;               // desktop
        case 5: return clWhite;                    // window background
        case 8: return clBlack;                    // window text
        case 15: return kFaceGrey;                 // button face
        case 16: return RGB(128, 124, 118);        // button shadow
        case 18: return clBlack;                   // button text
        case 20: return clWhite;                   // button highlight
        default: return clBlack;
    }
}

// ---- TCanvas ----

TCanvas::TCanvas(TBitmap* target) : target_(target) {}

int TCanvas::Width() const { return target_->Width(); }
int TCanvas::Height() const { return target_->Height(); }
TRect TCanvas::ClipRect() const { return Rect(0, 0, target_->Width(), target_->Height()); }

void TCanvas::Changed(const TRect& r) {
    if (!sink_) return;
    const TRect c = Intersect(r, ClipRect());
    if (!c.Empty()) sink_->MarkDirty(c);
}

TColor TCanvas::Pixel(int x, int y) const {
    if (unsigned(x) >= unsigned(target_->Width()) || unsigned(y) >= unsigned(target_->Height())) return clBlack;
    return target_->ScanLine(y)[x];
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (unsigned(x) >= unsigned(target_->Width()) || unsigned(y) >= unsigned(target_->Height())) return;
    WillChange();
    TColor& pixel = target_->ScanLine(y)[x];
    if (pixel == Plain(c)) return;
    pixel = Plain(c);
    if (sink_) sink_->MarkDirty(TRect{x, y, x + 1, y + 1});
}

void DirtySink::MarkPixels(const PixelSet* pixels, std::size_t count, int width, int height) {
    for (std::size_t i = 0; i < count; ++i) {
        const PixelSet& p = pixels[i];
        if (unsigned(p.x) < unsigned(width) && unsigned(p.y) < unsigned(height)) MarkDirty(TRect{p.x, p.y, p.x + 1, p.y + 1});
    }
}

void TCanvas::SetPixels(const PixelSet* pixels, std::size_t count) {
    const unsigned w = unsigned(target_->Width()), h = unsigned(target_->Height());
    auto on = [w, h](const PixelSet& p) { return unsigned(p.x) < w && unsigned(p.y) < h; };
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < count && i < kAhead; ++i)
        if (on(pixels[i])) __builtin_prefetch(target_->ScanLine(pixels[i].y) + pixels[i].x, 1);
    // Only the pixels that take another colour are reported, a batch at a
    // time: a far star stays on its pixel for many frames.
    constexpr std::size_t kBatch = 256;
    PixelSet changed[kBatch];
    std::size_t changedCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && on(pixels[i + kAhead]))
            __builtin_prefetch(target_->ScanLine(pixels[i + kAhead].y) + pixels[i + kAhead].x, 1);
        const PixelSet& p = pixels[i];
        if (!on(p)) continue;
        WillChange();
        TColor& pixel = target_->ScanLine(p.y)[p.x];
        const TColor colour = Plain(p.colour);
        if (pixel == colour) continue;
        pixel = colour;
        if (!sink_) continue;
        changed[changedCount++] = p;
        if (changedCount == kBatch) {
            sink_->MarkPixels(changed, changedCount, int(w), int(h));
            changedCount = 0;
        }
    }
    if (sink_ && changedCount > 0) sink_->MarkPixels(changed, changedCount, int(w), int(h));
}

void TCanvas::FillRect(const TRect& r) {
    const TRect c = Intersect(r, ClipRect());
    if (c.Empty()) return;
    WillChange();
    const TColor color = Plain(Brush.Color);
    for (int y = c.Top; y < c.Bottom; ++y) FillRow(target_->ScanLine(y) + c.Left, std::size_t(c.Width()), color);
    if (sink_) sink_->MarkDirty(c);
}

void TCanvas::Polygon(const TPoint* pts, int count) {
    if (count < 0 || (count > 0 && !pts)) throw EGraphicError("Polygon: no corner points");
    if (count < 2) return;
    WillChange();
    const TRect box = DrawPolygon(target_, pts, count, Plain(Brush.Color), Plain(Pen.Color));
    if (sink_ && !box.Empty()) sink_->MarkDirty(box);
}

void PolygonList::Add(const TPoint* pts, int count, TColor colour) {
    if (count < 0 || (count > 0 && !pts)) throw EGraphicError("Polygon: no corner points");
    if (count < 2) return;
    figures_.push_back(Figure{points_.size(), count, colour});
    points_.insert(points_.end(), pts, pts + count);
}

void PolygonList::Clear() {
    points_.clear();
    figures_.clear();
}

// The figures' boxes go to the sink as the one box around them all: a
// tunnel's bands together cover most of the canvas, and hundreds of large
// boxes would each cost the sink its tiles.
void TCanvas::Polygons(const PolygonList& list) {
    if (list.Figures().empty()) return;
    WillChange();
    TRect all{};
    for (const auto& f : list.Figures()) {
        const TColor colour = Plain(f.colour);
        const TRect box = DrawPolygon(target_, list.Points().data() + f.first, f.count, colour, colour);
        if (box.Empty()) continue;
        all = all.Empty() ? box
                          : TRect{std::min(all.Left, box.Left), std::min(all.Top, box.Top), std::max(all.Right, box.Right),
                                  std::max(all.Bottom, box.Bottom)};
    }
    if (sink_ && !all.Empty()) sink_->MarkDirty(all);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = TPoint{x, y};
    WillChange();
    DrawLine(target_, from.x, from.y, x, y, Plain(Pen.Color));
    if (sink_) {
        const int w = target_->Width(), h = target_->Height();
        const TRect box{int(std::clamp<long long>(std::min(from.x, x), 0, w)),
                        int(std::clamp<long long>(std::min(from.y, y), 0, h)),
                        int(std::clamp<long long>((long long)std::max(from.x, x) + 1, 0, w)),
                        int(std::clamp<long long>((long long)std::max(from.y, y) + 1, 0, h))};
        if (!box.Empty()) sink_->MarkDirty(box);
    }
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* src, const TRect& srcRect) {
    if (!src) throw EGraphicError("CopyRect: no source canvas");
    const long long w = std::min<long long>((long long)dest.Right - dest.Left, (long long)srcRect.Right - srcRect.Left);
    const long long h = std::min<long long>((long long)dest.Bottom - dest.Top, (long long)srcRect.Bottom - srcRect.Top);
    if (w <= 0 || h <= 0) return;
    {
        long long dx = dest.Left, dy = dest.Top, sx = srcRect.Left, sy = srcRect.Top, cw = w, ch = h;
        if (!ClipBlock(target_, dx, dy, src->Target(), sx, sy, cw, ch)) return;  // lands off a canvas
    }
    WillChange();
    if (ReportsOnlyChanges(src->Target(), 4 * w * h)) {
        BlitReportingChanges(target_, dest.Left, dest.Top, src->Target(), srcRect.Left, srcRect.Top, w, h, sink_);
        return;
    }
    const TRect done = Blit(target_, dest.Left, dest.Top, src->Target(), srcRect.Left, srcRect.Top, w, h);
    if (sink_ && !done.Empty()) sink_->MarkDirty(done);
}

void TCanvas::Draw(int x, int y, const TBitmap* bmp) {
    if (!bmp) throw EGraphicError("Draw: no bitmap");
    {
        long long dx = x, dy = y, sx = 0, sy = 0, w = bmp->Width(), h = bmp->Height();
        if (!ClipBlock(target_, dx, dy, bmp, sx, sy, w, h)) return;  // lands off the canvas
    }
    WillChange();
    // Pictures drawn whole (sprites, a ship's cut-out, the console room)
    // mostly land where they were: up to half the canvas.
    if (ReportsOnlyChanges(bmp, 2 * (long long)bmp->Width() * bmp->Height())) {
        BlitReportingChanges(target_, x, y, bmp, 0, 0, bmp->Width(), bmp->Height(), sink_);
        return;
    }
    const TRect done = Blit(target_, x, y, bmp, 0, 0, bmp->Width(), bmp->Height());
    if (sink_ && !done.Empty()) sink_->MarkDirty(done);
}

// Comparing reads the destination too: worth it for a box, a sprite or a
// room redrawn with a few lights changed, which land mostly on pixels that
// already are what they bring (on a scaled screen each pixel not reported
// saves a whole block), not for a copy of a large part of the picture that
// changes all over (a background redrawn, the Solid Vortex's frame box).
// weighedPixels: the copy's pixels times how many of it fill the canvas.
bool TCanvas::ReportsOnlyChanges(const TBitmap* src, long long weighedPixels) const {
    return sink_ && src != target_ && weighedPixels <= (long long)Width() * Height();
}

// ---- TBitmap ----

TBitmap::TBitmap() : canvas_(this) {}

TBitmap::TBitmap(int width, int height, TColor fill) : canvas_(this) {
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), Plain(fill));
}

void TBitmap::SetSize(int width, int height) {
    CheckSize(width, height);
    if (width == width_ && height == height_) return;
    canvas_.WillChange();
    decltype(pixels_) next(std::size_t(width) * std::size_t(height), clWhite);
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(pixels_.data() + std::size_t(y) * width_, keepW, next.data() + std::size_t(y) * width);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
    canvas_.Changed(canvas_.ClipRect());
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    canvas_.WillChange();
    pixels_ = other.pixels_;
    width_ = other.width_;
    height_ = other.height_;
    canvas_.Changed(canvas_.ClipRect());
}
