// What the enlargement of a presented rectangle costs at 1920x1080 (s = 2)
// and 3840x2160 (s = 4): a 200x300 screen box, over the sharp desktop and
// over drawn pixels; and the plain copy at s = 1 for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/pixel_scale.h"

namespace {

void Enlarge(benchmark::State& state) {
    const int s = int(state.range(0));
    const bool overDesktop = state.range(1) != 0;
    const int W = 960 * s, H = 540 * s;
    TBitmap full;
    full.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) full.ScanLine(y)[x] = TColor(x * 7 + y * 13);
    std::unique_ptr<TBitmap> reduced = platform::ReducePicture(full, s);
    TBitmap form;
    form.Assign(*reduced);
    if (!overDesktop)
        for (int y = 0; y < form.Height(); ++y)
            for (int x = 0; x < form.Width(); ++x) form.ScanLine(y)[x] ^= 0x010101;
    platform::SharpDesktop sharp{reduced.get(), &full};
    std::vector<std::uint32_t> screen(std::size_t(W) * H);
    const TRect box = Rect(100, 100, 100 + 200 / s, 100 + 300 / s);  // 200x300 screen pixels
    for (auto _ : state) {
        platform::EnlargeRect(form, box, s, sharp, screen.data(), std::size_t(W), true);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * 200 * 300);
}
BENCHMARK(Enlarge)->ArgsProduct({{1, 2, 4}, {0, 1}})->ArgNames({"s", "overDesktop"});

}  // namespace
