// What it costs to get a frame onto the screen: whole frames, one changed box,
// and thousands of scattered pixels plus a box. Needs a display (run under
// xvfb-run -a -s "-screen 0 1920x1080x24"); skips without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <unistd.h>

#include "platform/dirty_region.h"
#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/presented_copy.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "bench/flight_setup.h"
#include "tests/settings/test_pictures.h"

namespace {

struct FullScreen : TForm {
    FullScreen() : TForm("Bench") {
        WindowState = wsMaximized;
        BorderStyle = bsNone;
        Color = clBlack;
    }
};

// One shown output window for the present benchmarks, at the pixel size
// the benchmark's argument names (0: automatic, as a user runs it).
TForm* form = nullptr;
int formPixelSize = -1;

void StopOutput() {
    if (!form) return;
    Application->Reset();
    StopPlatform();
    form = nullptr;
}

// The platform started on the display as options say, once the output
// window is gone; false, the benchmark skipped, where that fails.
bool StartOnDisplay(benchmark::State& state, const RunOptions& options) {
    StopOutput();
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display");
        return false;
    }
    try {
        StartPlatform(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

TForm* OutputForm(benchmark::State& state) {
    const int pixelSize = int(state.range(0));
    if (form && formPixelSize == pixelSize) return form;
    RunOptions options;
    options.pixelSize = pixelSize;
    if (!StartOnDisplay(state, options)) return nullptr;
    FullScreen* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    platform::PresentChanges();
    form = f;
    formPixelSize = pixelSize;
    return form;
}

void Label(benchmark::State& state, TForm* form) {
    state.SetLabel(std::to_string(form->ClientWidth()) + "x" + std::to_string(form->ClientHeight()) + " s" +
                   std::to_string(platform::PixelScale()));
}

void BM_PresentWholeFrame(benchmark::State& state) {
    TForm* form = OutputForm(state);
    if (!form) return;
    TCanvas* canvas = form->Canvas();
    int frame = 0;
    for (auto _ : state) {
        canvas->Brush.Color = RGB(frame & 0xFF, 40, 90);
        canvas->FillRect(form->ClientRect());
        platform::PresentChanges();
        ++frame;
    }
    Label(state, form);
}
BENCHMARK(BM_PresentWholeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PresentChangedBox(benchmark::State& state) {
    TForm* form = OutputForm(state);
    if (!form) return;
    TCanvas* canvas = form->Canvas();
    int frame = 0;
    for (auto _ : state) {
        canvas->Brush.Color = RGB(200, frame & 0xFF, 30);
        canvas->FillRect(Bounds(400 + frame % 50, 300, 200, 300));
        platform::PresentChanges();
        ++frame;
    }
    Label(state, form);
}
BENCHMARK(BM_PresentChangedBox)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A starfield frame: every star erased and drawn again, plus the ship's box.
void BM_PresentScatteredPixelsAndBox(benchmark::State& state) {
    TForm* form = OutputForm(state);
    if (!form) return;
    TCanvas* canvas = form->Canvas();
    std::mt19937 rng(3);
    std::vector<TPoint> stars(2400);
    for (auto& s : stars) s = Point(int(rng() % unsigned(form->ClientWidth())), int(rng() % unsigned(form->ClientHeight())));
    int frame = 0;
    for (auto _ : state) {
        for (auto& s : stars) {
            canvas->SetPixel(s.x, s.y, clBlack);
            s.x = (s.x + 3) % form->ClientWidth();
            canvas->SetPixel(s.x, s.y, clWhite);
        }
        canvas->Brush.Color = RGB(90, 90, frame & 0xFF);
        canvas->FillRect(Bounds(860, 390, 200, 300));
        platform::PresentChanges();
        ++frame;
    }
    Label(state, form);
}
BENCHMARK(BM_PresentScatteredPixelsAndBox)->Arg(1)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

using benchflight::RoomPictures;
using benchflight::StartFlight;

// Flight frames of one background (first argument) on the real display at
// a pixel size (second argument, 0: automatic), drawn and presented: the
// same frames every run. Run it alone on an X server of its own to read the
// server's share (the cost of presenting) from its CPU time.
void BM_PresentFlight(benchmark::State& state) {
    RunOptions options;
    options.pixelSize = int(state.range(1));
    options.seed = 1;
    if (!StartOnDisplay(state, options)) return;
    benchflight::FlyWith(int(state.range(0)));
    platform::PresentChanges();
    benchflight::FlightFrames(state);
    state.SetLabel(ConfigFrm->Type1->Items[std::size_t(state.range(0))] + " " + std::to_string(Screen->Width()) + "x" +
                   std::to_string(Screen->Height()) + " s" + std::to_string(platform::PixelScale()));
    Application->Reset();
    StopPlatform();
}
BENCHMARK(BM_PresentFlight)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
// The Solid Vortex: the whole screen every frame. Its CPU time is the whole
// program's, helper threads included.
BENCHMARK(BM_PresentFlight)
    ->ArgsProduct({{3}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

// The departure and then landing after landing on the real display, over a
// desktop picture (a smooth gradient, as a plain desktop is), at a pixel size
// (the argument, 0: automatic): drawn and presented back to back, the same
// frames every run. Run it through bench/present_cost.py, alone on an X
// server of its own, for the server's share.
void BM_PresentDesktop(benchmark::State& state) {
    const std::string picture = "/tmp/zendrik-bench-desktop-" + std::to_string(getpid()) + ".png";
    RunOptions options;
    options.pixelSize = int(state.range(0));
    options.seed = 1;
    options.desktopFile = picture;  // read when the departure first shows
    if (!StartOnDisplay(state, options)) return;
    try {
        const int w = Screen->Width() * platform::PixelScale(), h = Screen->Height() * platform::PixelScale();
        TBitmap desktop(w, h);
        for (int y = 0; y < h; ++y) {
            const int t = y * 256 / std::max(h, 1);
            std::fill_n(desktop.ScanLine(y), w, RGB(0x2f + (0xd9 - 0x2f) * t / 256, 0x6f + (0xa4 - 0x6f) * t / 256,
                                                    0x8f + (0x41 - 0x8f) * t / 256));
        }
        SaveBitmapPNG(desktop, picture);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    RoomPictures();
    Application->CreateForm(Form2);
    Application->CreateForm(ConfigFrm);
    Application->CreateForm(Form1);
    std::remove(picture.c_str());
    ConfigFrm->MusicBox->Checked = false;
    ConfigFrm->Values.SoundEnabled = false;
    Form2->Show();  // the departure
    Form2->Timer1->Enabled = false;
    srand(1);
    platform::PresentChanges();
    TTimer* timer = Form2->Timer1;
    unsigned landings = 0;
    for (auto _ : state) {
        if (!Form2->Visible()) {  // over: the next landing
            state.PauseTiming();
            Form1->Timer1->Enabled = false;
            Form1->Timer2->Enabled = false;
            BeginLanding(Form2);
            Form2->Timer2->Enabled = false;
            srand(++landings);
            timer = Form2->Timer2;
            state.ResumeTiming();
        }
        timer->OnTimer();
        platform::PresentChanges();
    }
    state.SetLabel(std::to_string(Screen->Width()) + "x" + std::to_string(Screen->Height()) + " s" +
                   std::to_string(platform::PixelScale()) + ", " + std::to_string(landings) + " landings");
    Application->Reset();
    StopPlatform();
}
BENCHMARK(BM_PresentDesktop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The pixels a flight frame (first argument: the background) really changes,
// those its canvases report and those that go out once compared with what
// was presented (per frame, in logical pixels of a 960x540 form, the
// automatic scale of 1080p and 4K), and what the comparing costs (the time
// shown). Headless: the same frames every run. Cold: each frame's compare
// starts with every cache emptied, as a frame on a shared machine finds them
// after the 15.6 ms between two ticks.
void NarrowFlight(benchmark::State& state, bool cold) {
    headless::Start(960, 540, 3);
    benchflight::FlyWith(int(state.range(0)));
    const int s = 2;
    platform::PresentedCopy copy;
    std::vector<TRect> out;
    TBitmap before;
    long long changed = 0, reported = 0, sent = 0, rectsIn = 0, rectsOut = 0, rowsIn = 0;
    for (auto _ : state) {
        if (!Form1->Visible()) StartFlight();
        const TBitmap& form = *Form1->Surface();
        if (!copy.Holds(form)) {
            copy.TakeAll(form);
            before.Assign(form);
        }
        Form1->Timer1Timer();
        std::vector<TRect> rects = Form1->TakeDirtyRects();
        if (cold) benchflight::EmptyCaches();
        const auto start = std::chrono::steady_clock::now();
        copy.Narrow(form, rects, platform::DirtyRegion::kJoinScreenPixels / (s * s), out);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (int y = 0; y < form.Height(); ++y) {
            const TColor* a = form.ScanLine(y);
            TColor* b = before.ScanLine(y);
            if (std::memcmp(a, b, std::size_t(form.Width()) * sizeof(TColor)) == 0) continue;
            for (int x = 0; x < form.Width(); ++x) changed += a[x] != b[x];
            std::memcpy(b, a, std::size_t(form.Width()) * sizeof(TColor));
        }
        for (const TRect& r : rects) reported += (long long)r.Width() * r.Height();
        for (const TRect& r : rects) rowsIn += r.Height();
        for (const TRect& r : out) sent += (long long)r.Width() * r.Height();
        rectsIn += (long long)rects.size();
        rectsOut += (long long)out.size();
    }
    const double n = double(state.iterations());
    state.counters["changed"] = double(changed) / n;
    state.counters["reported"] = double(reported) / n;
    state.counters["sent"] = double(sent) / n;
    state.counters["rects_in"] = double(rectsIn) / n;
    state.counters["rects_out"] = double(rectsOut) / n;
    state.counters["rows_in"] = double(rowsIn) / n;
    state.SetLabel(ConfigFrm->Type1->Items[std::size_t(state.range(0))]);
    Application->Reset();
    StopPlatform();
}
void BM_NarrowFlight(benchmark::State& state) { NarrowFlight(state, false); }
void BM_NarrowFlightCold(benchmark::State& state) { NarrowFlight(state, true); }
BENCHMARK(BM_NarrowFlight)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_NarrowFlightCold)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The merging alone, without a display.
void BM_DirtyRegionScatteredPixels(benchmark::State& state) {
    platform::DirtyRegion region;
    region.Resize(1920, 1080);
    std::mt19937 rng(3);
    std::vector<TPoint> stars(2400);
    for (auto& s : stars) s = Point(int(rng() % 1920), int(rng() % 1080));
    std::size_t rects = 0;
    for (auto _ : state) {
        for (auto& s : stars) {
            region.Mark(Rect(s.x, s.y, s.x + 1, s.y + 1));
            region.Mark(Rect(s.x + 1, s.y, s.x + 2, s.y + 1));
        }
        region.Mark(Bounds(860, 390, 200, 300));
        auto out = region.Take();
        rects = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rects"] = double(rects);
}
BENCHMARK(BM_DirtyRegionScatteredPixels);

}  // namespace
