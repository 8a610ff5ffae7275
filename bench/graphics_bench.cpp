// Canvas speed: a ship face, a full-screen fill against plain memory fills,
// and the per-pixel get-and-set loop of a cut-out fade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics.h"

namespace {

// A 110 x 170 quadrilateral, slanted like a face of the turning ship.
void BM_PolygonQuad110x170(benchmark::State& state) {
    TBitmap bmp(640, 480, clBlack);
    TCanvas* cv = bmp.Canvas();
    cv->Pen.Color = RGB(10, 10, 40);
    cv->Brush.Color = RGB(40, 60, 200);
    const TPoint quad[] = {{200, 100}, {310, 130}, {300, 270}, {205, 240}};
    for (auto _ : state) {
        cv->Polygon(quad);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PolygonQuad110x170);

constexpr int kScreenW = 1920, kScreenH = 1080;

// A colour that is not black, so this measures the general std::fill path.
void BM_FillRect1920x1080(benchmark::State& state) {
    TBitmap bmp(kScreenW, kScreenH);
    TCanvas* cv = bmp.Canvas();
    TColor c = 0;
    for (auto _ : state) {
        cv->Brush.Color = 0x102030 + ((c++) & 0xFF);
        cv->FillRect(Rect(0, 0, kScreenW, kScreenH));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenW * kScreenH * 4);
}
BENCHMARK(BM_FillRect1920x1080);

// The per-frame clear.
void BM_FillRectBlack1920x1080(benchmark::State& state) {
    TBitmap bmp(kScreenW, kScreenH);
    TCanvas* cv = bmp.Canvas();
    cv->Brush.Color = clBlack;
    for (auto _ : state) {
        cv->FillRect(Rect(0, 0, kScreenW, kScreenH));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenW * kScreenH * 4);
}
BENCHMARK(BM_FillRectBlack1920x1080);

// The same bytes filled in one go: the floor FillRect is measured against.
void BM_StdFill1920x1080(benchmark::State& state) {
    std::vector<TColor> buf(std::size_t(kScreenW) * kScreenH);
    TColor c = 0;
    for (auto _ : state) {
        std::fill(buf.begin(), buf.end(), 0x102030 + ((c++) & 0xFF));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenW * kScreenH * 4);
}
BENCHMARK(BM_StdFill1920x1080);

void BM_Memset1920x1080(benchmark::State& state) {
    std::vector<TColor> buf(std::size_t(kScreenW) * kScreenH);
    int c = 0;
    for (auto _ : state) {
        std::memset(buf.data(), (c++) & 0xFF, buf.size() * sizeof(TColor));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenW * kScreenH * 4);
}
BENCHMARK(BM_Memset1920x1080);

// What a form's presenter does with reported rectangles, roughly: keep a box.
class BoxSink : public DirtySink {
public:
    void MarkDirty(const TRect& r) override {
        box.Left = std::min(box.Left, r.Left);
        box.Top = std::min(box.Top, r.Top);
        box.Right = std::max(box.Right, r.Right);
        box.Bottom = std::max(box.Bottom, r.Bottom);
    }
    TRect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
};

// 110 x 170 = 18,700 pixels read, stepped one unit toward a target and
// written back, through Pixel/SetPixel as the fade does it.
void CutOutFade(benchmark::State& state, bool withSink) {
    TBitmap bmp(640, 480, RGB(90, 120, 160));
    BoxSink sink;
    if (withSink) bmp.Canvas()->SetDirtySink(&sink);
    TCanvas* cv = bmp.Canvas();
    const TColor target = RGB(200, 40, 10);
    for (auto _ : state) {
        for (int c = 0; c < 110; ++c)
            for (int r = 0; r < 170; ++r) {
                const TColor now = cv->Pixel(300 + c, 200 + r);
                if (now == target) continue;
                auto step = [](int a, int b) { return a < b ? a + 1 : (a > b ? a - 1 : a); };
                cv->SetPixel(300 + c, 200 + r,
                             RGB(step(GetRValue(now), GetRValue(target)), step(GetGValue(now), GetGValue(target)),
                                 step(GetBValue(now), GetBValue(target))));
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 110 * 170);
}
void BM_CutOutFadeGetSet(benchmark::State& state) { CutOutFade(state, false); }
void BM_CutOutFadeGetSetDirtySink(benchmark::State& state) { CutOutFade(state, true); }
BENCHMARK(BM_CutOutFadeGetSet);
BENCHMARK(BM_CutOutFadeGetSetDirtySink);

}  // namespace
