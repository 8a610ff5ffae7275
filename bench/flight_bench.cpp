// What one flight frame costs at 1920 x 1080 and at 3840 x 2160 (the second
// argument is the width), for each background: the frame itself and handing
// its changes to the presentation. The third argument is the pixel size: 1
// draws every screen pixel, 0 the automatic scale a user gets by default
// (960 x 540 logical pixels at both sizes); the label names the size drawn.
// At 64 frames a second the flight should take under 5% of a core, so
// frames_per_cpu_second should stay above 1300.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless.h"
#include "platform/loop.h"
#include "platform/pixel_scale.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"
#include "bench/flight_setup.h"
#include "tests/settings/test_pictures.h"

namespace {

using benchflight::StartFlight;

void BM_FlightFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("zendrik_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::ofstream(dir / "ZendrikSS.ini") << "[Tilvane Screen Saver]\nPixelSize=" << state.range(2) << "\n";
    LoadScreenSettings();  // as the saver does at start-up
    const int width = int(state.range(1)), height = width * 9 / 16;
    headless::Start(width, height, 3);
    benchflight::FlyWith(int(state.range(0)));

    benchflight::FlightFrames(state);
    state.counters["frames_per_cpu_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    std::string label = ConfigFrm->Type1->Items[std::size_t(state.range(0))] + " " + std::to_string(width) + "x" +
                        std::to_string(height);
    if (Form1->ClientWidth() != width)
        label += " drawn at " + std::to_string(Form1->ClientWidth()) + "x" + std::to_string(Form1->ClientHeight());
    state.SetLabel(label);

    // Leave the process as it was, for benchmarks that start a real display.
    Application->Reset();
    StopPlatform();
    platform::UseStoredScreenSettings(0, {});
    std::filesystem::remove_all(dir);
}

// The point flights as a user sees them (the automatic scale: 960 x 540 drawn
// for 1920 x 1080), each frame started with every cache emptied, as a frame
// finds them on a shared machine after the 15.6 ms between two ticks: the
// frame and the taking of its changed rectangles, as a real display takes
// them. The time shown is that of the frames alone.
void BM_FlightFrameCold(benchmark::State& state) {
    headless::Start(960, 540, 3);
    benchflight::FlyWith(int(state.range(0)));
    long long rects = 0;
    for (auto _ : state) {
        if (!Form1->Visible()) StartFlight();
        benchflight::EmptyCaches();
        const auto start = std::chrono::steady_clock::now();
        Form1->Timer1Timer();
        rects += (long long)Form1->TakeDirtyRects().size();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rects"] = double(rects) / double(state.iterations());
    state.SetLabel(ConfigFrm->Type1->Items[std::size_t(state.range(0))] + " 960x540");
    Application->Reset();
    StopPlatform();
}

}  // namespace

BENCHMARK(BM_FlightFrameCold)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// A fixed run of frames, so that every run times the same frames of the
// flight (their cost differs from phase to phase).
BENCHMARK(BM_FlightFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {1920, 3840}, {1}})
    ->ArgsProduct({{3}, {1920, 3840}, {0}})
    ->Unit(benchmark::kMicrosecond)->Iterations(3000);
