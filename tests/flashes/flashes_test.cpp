// No background flashes more than three times in any one second: each one is
// forced with the settings file's "Type", the whole saver runs on the virtual
// clock with every frame recorded, and the recorded pictures are measured.
// ZENDRIK_FLASH_SCREEN (default 320x240) and ZENDRIK_FLASH_RUN_MS (default
// 90000, of which more than a minute is flight) change the run;
// scripts/flash_check.sh runs it at 800x600.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system_tick.h"
#include "tests/app/process.h"
#include "tests/flashes/flash_meter.h"

namespace {

namespace fs = std::filesystem;
using namespace flashes;

// The counter itself, on made-up curves sampled at every system tick.
struct Curve {
    // The two lists run in parallel: lum[i] is the luminance at ms[i], and the times ascend, as
    // OpposingChanges expects.
    std::vector<std::int64_t> ms;
    std::vector<double> lum;
};
// The curve is evaluated at exactly k/64 s, while the stamp comes from TickMs, so the made-up
// curves carry the same time stamps as recorded frames do.
Curve Sampled(int ticks, double (*at)(double seconds)) {
    Curve c;
    for (int k = 0; k < ticks; ++k) {
        c.ms.push_back(platform::TickMs(k));
        c.lum.push_back(at(k / 64.0));
    }
    return c;
}
// Each period starts with its low half. At 4 Hz a period is 16 ticks, 8 low and 8 high, so the
// level jumps every 125 ms.
double Square(double s, double hz, double lo, double hi) { return std::fmod(s * hz, 1.0) < 0.5 ? lo : hi; }

// Traced at 4 Hz: a change ends every 8 ticks, so a window holds 8 of them, 4 flashes; the ninth
// ends 1000 ms after the first and is already outside. The case between 0.81 and 1.0 changes by
// enough but has no state below 0.8, and the noise case stays within 0.375 to 0.465, too narrow
// for even a first change.
TEST(FlashMeter, CountsPairsOfLargeOpposingChangesWithADarkState) {
    struct {
        const char* what;
        // A plain function pointer, so the lambdas below must not capture anything.
        double (*at)(double);
        double wantMax;
    } cases[] = {
        {"4 Hz black and white", [](double s) { return Square(s, 4, 0.0, 1.0); }, 4},
        {"3 Hz black and white", [](double s) { return Square(s, 3, 0.0, 1.0); }, 3},
        {"4 Hz, changes of 0.09", [](double s) { return Square(s, 4, 0.3, 0.39); }, 0},
        {"4 Hz, changes of 0.11", [](double s) { return Square(s, 4, 0.3, 0.41); }, 4},
        {"4 Hz between bright states", [](double s) { return Square(s, 4, 0.81, 1.0); }, 0},
        {"4 Hz, the darker state just below 0.8", [](double s) { return Square(s, 4, 0.79, 1.0); }, 4},
        {"a slow swing, 2 s each way", [](double s) { return 0.5 + 0.5 * std::sin(s * 3.14159 / 2); }, 0},
        {"noise of 0.04 on a 4 Hz sine of 0.05",
         [](double s) { return 0.4 + 0.025 * std::sin(s * 25.1) + 0.04 * std::fmod(s * 977, 1.0); }, 0},
    };
    for (auto c : cases) {
        const Curve curve = Sampled(64 * 5, c.at);
        const FlashFigures f = CountFlashes(OpposingChanges(curve.ms, curve.lum), 5000);
        // A window may catch one change more than the pairs it holds.
        EXPECT_GE(f.maxInASecond, c.wantMax) << c.what;
        // The half also covers a lone change: the slow swing turns at 1 s and 3 s, so a window
        // holds at most one change, which counts as 0.5 though no pair is complete.
        EXPECT_LE(f.maxInASecond, c.wantMax + 0.5) << c.what;
    }
}

TEST(FlashMeter, LuminanceIsTheLinearisedWeightedSumPerRegion) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(clBlack), 0.0);
    EXPECT_NEAR(RelativeLuminance(clWhite), 1.0, 1e-12);
    EXPECT_NEAR(RelativeLuminance(RGB(255, 0, 0)), 0.2126, 1e-12);
    EXPECT_NEAR(RelativeLuminance(RGB(0, 255, 0)), 0.7152, 1e-12);
    EXPECT_NEAR(RelativeLuminance(RGB(128, 128, 128)), 0.2158605, 1e-6);  // not 0.5: sRGB is not linear
    TBitmap frame;
    frame.SetSize(8, 8);
    frame.Canvas()->Brush.Color = clBlack;
    frame.Canvas()->FillRect(Rect(0, 0, 8, 8));
    frame.Canvas()->Brush.Color = clWhite;
    frame.Canvas()->FillRect(Rect(4, 0, 8, 4));  // the top right quarter
    // The white square is 16 of 64 pixels, hence 0.25 for the whole screen. The centre quarter
    // spans 2 to 5 both ways and shares the 4 pixels with x 4 to 5 and y 2 to 3, so 4 of 16 gives
    // 0.25 again.
    const RegionLuminance l = MeasureFrame(frame);
    EXPECT_DOUBLE_EQ(l[0], 0.25);
    EXPECT_DOUBLE_EQ(l[1], 0.0);
    EXPECT_DOUBLE_EQ(l[2], 1.0);
    EXPECT_DOUBLE_EQ(l[3], 0.0);
    EXPECT_DOUBLE_EQ(l[4], 0.0);
    EXPECT_DOUBLE_EQ(l[5], 0.25);
}

// A variable that is set but empty counts as unset.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Program ms from a trace line's "t".
std::int64_t TimeOf(const std::string& line) { return std::atoll(line.c_str() + line.find("\"t\":") + 4); }

// The spans in which the flight form showed, from the trace.
std::vector<std::pair<std::int64_t, std::int64_t>> FlightSpans(const std::string& trace, std::int64_t endMs) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    std::istringstream in(trace);
    // -1 means the form is hidden; otherwise this is the start of the open span. A repeated show
    // keeps the first start, and a hide without a show is ignored.
    std::int64_t shownAt = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.find(R"("form":"Form1")") == std::string::npos) continue;
        if (line.find(R"("ev":"form.show")") != std::string::npos && shownAt < 0) shownAt = TimeOf(line);
        if (line.find(R"("ev":"form.hide")") != std::string::npos && shownAt >= 0) {
            spans.push_back({shownAt, TimeOf(line)});
            shownAt = -1;
        }
    }
    // A form still showing when the trace ends has no hide record, so its span is closed at the
    // end of the run.
    if (shownAt >= 0) spans.push_back({shownAt, endMs});
    return spans;
}

// Indexed by the "Type" value, so the order must follow the numbers in the settings file.
const char* kBackgrounds[] = {"Vortex", "Starfield", "Space", "Solid Vortex"};

class Background : public ::testing::TestWithParam<int> {};

TEST_P(Background, NeverFlashesMoreThanThreeTimesInAnySecond) {
    const int type = GetParam();
    const std::string screen = Env("ZENDRIK_FLASH_SCREEN", "320x240");
    const std::int64_t runMs = std::atoll(Env("ZENDRIK_FLASH_RUN_MS", "90000").c_str());
    RunDir dir;
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the saver starts.
    std::ofstream(dir.path / "config" / "ZendrikSS.ini") << "[Tilvane Screen Saver]\nType=" << type << "\n";
    const fs::path frames = dir.path / "frames", trace = dir.path / "trace.jsonl";
    Child run(dir, {"--headless", "--screen=" + screen, "--seed=1", "--run-ms=" + std::to_string(runMs),
                    "--record=" + frames.string(), "--record-every-ms=1", "--trace=" + trace.string(), "/s"});
    ASSERT_TRUE(run.Wait(std::chrono::minutes(30))) << "the run did not end";
    ASSERT_EQ(run.ExitCode(), 0) << run.Stderr();

    // One picture after every system tick, the first at 0 ms.
    std::vector<std::int64_t> ms;
    std::vector<RegionLuminance> lum;
    // Pictures are numbered from 1, so picture n belongs to tick n - 1. The first missing number
    // ends the loop.
    for (int n = 1;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", n);
        const fs::path file = frames / name;
        if (!fs::exists(file)) break;
        TBitmap frame;
        frame.LoadFromFile(file.string());
        ms.push_back(platform::TickMs(n - 1));
        lum.push_back(MeasureFrame(frame));
        // Only the six means are kept; each picture is deleted once measured, as a run leaves
        // thousands of them.
        fs::remove(file);
    }
    // A gap in the numbering would end the loop early and hide the rest of the run; the count
    // catches that. At 64 ticks a second, 90000 ms makes 5760 ticks and 5761 pictures.
    ASSERT_EQ(std::int64_t(ms.size()), platform::TickAt(runMs) + 1) << "a picture for every tick";

    const auto flights = FlightSpans(Slurp(trace), runMs);
    std::int64_t flightMs = 0;
    for (auto [from, to] : flights) flightMs += to - from;
    // With the default run the floor is 45000 ms, half of it; from 120000 ms on it stays at 60000.
    // Without it, a run that hardly showed a background could pass.
    EXPECT_GE(flightMs, std::min<std::int64_t>(60000, runMs / 2)) << "too little of the run was flight";
    auto inFlight = [&](std::int64_t t) {
        for (auto [from, to] : flights)
            if (t >= from && t < to) return true;
        return false;
    };

    // The curve of every region, kept for a look; the figures on stdout.
    const fs::path out = fs::path(ZENDRIK_BINARY_DIR) / "test_output" / "flashes";
    fs::create_directories(out);
    // Type and screen size are in the name, so runs at different sizes keep separate curves.
    std::ofstream csv(out / ("type" + std::to_string(type) + "_" + screen + ".csv"));
    csv << "ms";
    for (int r = 0; r < kRegions; ++r) csv << "," << RegionName(r);
    csv << "\n";
    for (std::size_t i = 0; i < ms.size(); ++i) {
        csv << ms[i];
        for (int r = 0; r < kRegions; ++r) csv << "," << lum[i][r];
        csv << "\n";
    }

    std::printf("flashes, %s at %s, %.1f s of flight in %.1f s:\n", kBackgrounds[type], screen.c_str(),
                flightMs / 1000.0, runMs / 1000.0);
    for (int r = 0; r < kRegions; ++r) {
        std::vector<double> curve;
        for (const RegionLuminance& l : lum) curve.push_back(l[r]);
        const std::vector<Change> changes = OpposingChanges(ms, curve);
        // The limit is judged over the whole run, other scenes included; the flight spans only
        // serve the mean printed below.
        const FlashFigures f = CountFlashes(changes, runMs);
        int flightChanges = 0;
        // A change belongs to flight if it ends there, wherever it began.
        for (const Change& c : changes) flightChanges += inFlight(c.endMs);
        const double flightMean = flightMs ? flightChanges / 2.0 / (flightMs / 1000.0) : 0;
        std::printf("  %-12s max %.1f a second (from %lld ms), mean %.2f a second in flight, %.2f over the run\n",
                    RegionName(r), f.maxInASecond, (long long)f.worstAtMs, flightMean, f.mean);
        // Half flashes count: six changes in a window make 3.0 and pass, seven make 3.5 and fail.
        // A failure does not stop the loop, so the remaining regions are still measured and
        // printed.
        EXPECT_LE(f.maxInASecond, kMaxFlashesASecond)
            << kBackgrounds[type] << ", " << RegionName(r) << ": the second from " << f.worstAtMs << " ms";
        ::testing::Test::RecordProperty(std::string("max_") + std::to_string(r), std::to_string(f.maxInASecond));
    }
}

// Test names may not contain spaces, so the last one differs from its entry in kBackgrounds. The
// values index that array and must stay within it.
INSTANTIATE_TEST_SUITE_P(EachType, Background, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return std::string(info.param == 0   ? "Vortex"
                                                                   : info.param == 1 ? "Starfield"
                                                                   : info.param == 2 ? "Space"
                                                                                     : "SolidVortex"); });

}  // namespace
