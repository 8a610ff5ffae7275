// What the enlargement of a presented rectangle costs at 1920x1080 (s = 2)
// and 3840x2160 (s = 4): a 200x300 screen box, over drawn pixels (over 0),
// over the sharp desktop (1) and over a sprite on the desktop (2: a round
// figure filling half the box, desktop around it); and the plain copy at
// s = 1 for comparison.
//
// Measured on the shared 15-core machine (median of 5, screen pixels a
// second): over the sharp desktop, per-pixel blocks gave 0.29 G (s = 2) and
// 0.42 G (s = 4); whole runs of desktop rows give 1.37 G and 1.82 G. Over a
// sprite: 0.35 G and 0.47 G before, 0.80 G and 1.45 G now.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/pixel_scale.h"

namespace {

void Enlarge(benchmark::State& state) {
    const int s = int(state.range(0));
    const int over = int(state.range(1));
    const int W = 960 * s, H = 540 * s;
    TBitmap full;
    full.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) full.ScanLine(y)[x] = TColor(x * 7 + y * 13);
    std::unique_ptr<TBitmap> reduced = platform::ReducePicture(full, s);
    TBitmap form;
    form.Assign(*reduced);
    const TRect box = Rect(100, 100, 100 + 200 / s, 100 + 300 / s);  // 200x300 screen pixels
    const int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    const int r2 = box.Width() * box.Height() / 6;  // pi r^2 = half the box
    for (int y = 0; y < form.Height(); ++y)
        for (int x = 0; x < form.Width(); ++x) {
            const bool inFigure = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2;
            if (over == 0 || (over == 2 && inFigure)) form.ScanLine(y)[x] ^= 0x010101;
        }
    platform::SharpDesktop sharp{reduced.get(), &full};
    std::vector<std::uint32_t> screen(std::size_t(W) * H);
    for (auto _ : state) {
        platform::EnlargeRect(form, box, s, sharp, screen.data(), std::size_t(W), true);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * 200 * 300);
}
BENCHMARK(Enlarge)->ArgsProduct({{1, 2, 4}, {0, 1, 2}})->ArgNames({"s", "over"});

}  // namespace
