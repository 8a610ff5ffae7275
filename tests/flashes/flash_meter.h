// Counting general flashes in recorded frames, by the common rule for
// photosensitive viewers: no more than three general flashes in any one
// second. A general flash is a pair of opposing changes of at least 10 % of
// the maximum relative luminance over a large area, where the darker state is
// below 0.80.
//
// "A large area" is measured six ways, each a mean of relative luminance:
// the whole screen, each quarter of it (top left, top right, bottom left,
// bottom right) and the centre quarter (the middle half of the width and of
// the height). A quarter of the screen is more than the quarter of the
// central field of view the rule speaks of, at any usual viewing distance.
//
// The opposing changes are the legs of the luminance curve's zigzag: a turn
// counts once the curve has come back at least 0.1 from its extreme, so
// noise below 0.1 makes no change, and a slow drift is one change however long
// it takes. A change counts in the second in which it ends.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace flashes {

constexpr double kMinChange = 0.10;     // of the maximum relative luminance
constexpr double kDarkerBelow = 0.80;   // the darker state of a flash
constexpr int kMaxFlashesASecond = 3;

constexpr int kRegions = 6;
inline const char* RegionName(int region) {
    static const char* names[kRegions] = {"whole screen", "top left", "top right", "bottom left", "bottom right",
                                          "centre"};
    return names[region];
}

// Relative luminance of each sRGB channel value, linearised. Worked out here
// rather than taken from the renderer, so that the meter shares no fault with
// what it measures.
inline const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            t[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

inline double RelativeLuminance(TColor c) {
    const auto& lin = LinearTable();
    return 0.2126 * lin[GetRValue(c)] + 0.7152 * lin[GetGValue(c)] + 0.0722 * lin[GetBValue(c)];
}

// The mean relative luminance of each region of one frame.
using RegionLuminance = std::array<double, kRegions>;

inline RegionLuminance MeasureFrame(const TBitmap& frame) {
    const int w = frame.Width(), h = frame.Height();
    std::array<double, kRegions> sum{};
    std::array<long, kRegions> count{};
    for (int y = 0; y < h; ++y) {
        const TColor* row = frame.ScanLine(y);
        const bool bottom = y >= h / 2, middleRow = y >= h / 4 && y < h - h / 4;
        for (int x = 0; x < w; ++x) {
            const double l = RelativeLuminance(row[x]);
            const bool right = x >= w / 2;
            const int quarter = 1 + (bottom ? 2 : 0) + (right ? 1 : 0);
            sum[0] += l, ++count[0];
            sum[quarter] += l, ++count[quarter];
            if (middleRow && x >= w / 4 && x < w - w / 4) sum[5] += l, ++count[5];
        }
    }
    RegionLuminance mean{};
    for (int r = 0; r < kRegions; ++r) mean[r] = count[r] ? sum[r] / double(count[r]) : 0.0;
    return mean;
}

// One opposing change: from one turn of the curve to the next.
struct Change {
    std::int64_t endMs;
    double from, to;
};

// The changes of a luminance curve sampled at times ms (ascending) that count
// toward flashes: at least kMinChange, with the darker end below kDarkerBelow.
inline std::vector<Change> OpposingChanges(const std::vector<std::int64_t>& ms, const std::vector<double>& lum) {
    std::vector<Change> out;
    if (lum.empty()) return out;
    auto keep = [&out](std::int64_t at, double from, double to) {
        if (std::abs(to - from) >= kMinChange && std::min(from, to) < kDarkerBelow) out.push_back({at, from, to});
    };
    // Until the first change the direction is open: the lowest and highest
    // so far, and when they were reached.
    int dir = 0;
    double lo = lum[0], hi = lum[0];
    std::size_t loAt = 0, hiAt = 0;
    double turn = lum[0], extreme = lum[0];  // the last turn, and the extreme since
    std::size_t extremeAt = 0;
    for (std::size_t i = 1; i < lum.size(); ++i) {
        const double v = lum[i];
        if (dir == 0) {
            if (v < lo) lo = v, loAt = i;
            if (v > hi) hi = v, hiAt = i;
            if (hi - lo >= kMinChange) {
                dir = hiAt > loAt ? 1 : -1;
                turn = dir > 0 ? lo : hi;
                extreme = dir > 0 ? hi : lo;
                extremeAt = dir > 0 ? hiAt : loAt;
            }
        } else if ((dir > 0 && v >= extreme) || (dir < 0 && v <= extreme)) {
            extreme = v, extremeAt = i;
        } else if (std::abs(extreme - v) >= kMinChange) {
            keep(ms[extremeAt], turn, extreme);
            turn = extreme;
            extreme = v, extremeAt = i;
            dir = -dir;
        }
    }
    if (dir != 0) keep(ms[extremeAt], turn, extreme);
    return out;
}

struct FlashFigures {
    double maxInASecond = 0;  // flashes in the worst one-second window
    std::int64_t worstAtMs = 0;  // where that window starts
    double mean = 0;          // flashes a second over the whole run
    int changes = 0;
};

// Flashes are pairs of changes: the count in a window is half its changes.
inline FlashFigures CountFlashes(const std::vector<Change>& changes, std::int64_t durationMs) {
    FlashFigures f;
    f.changes = int(changes.size());
    std::size_t first = 0;
    for (std::size_t last = 0; last < changes.size(); ++last) {
        while (changes[last].endMs - changes[first].endMs >= 1000) ++first;
        const double flashes = double(last - first + 1) / 2;
        if (flashes > f.maxInASecond) f.maxInASecond = flashes, f.worstAtMs = changes[first].endMs;
    }
    if (durationMs > 0) f.mean = double(changes.size()) / 2 / (double(durationMs) / 1000);
    return f;
}

}  // namespace flashes
