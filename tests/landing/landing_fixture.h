// The landing form on the headless platform, over a desktop picture of
// known colours, with the scene state as at program start.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/system_tick.h"
#include "render3d/faces.h"
#include "render3d/trig.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "scenes/landing_state.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"
#include "tests/settings/temp_dir.h"
#include "tests/settings/test_pictures.h"

// A desktop with a different colour in every pixel, so copies are checkable.
inline TColor DesktopColour(int x, int y) { return RGB(x % 256, y % 256, (x / 256) * 16 + (y / 256)); }
inline std::unique_ptr<TBitmap> TestDesktop(int w, int h) {
    auto desktop = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) desktop->ScanLine(y)[x] = DesktopColour(x, y);
    return desktop;
}

// Trace records of one event kind, in order.
inline std::vector<TraceRecord> Traced(const std::string& ev) {
    std::vector<TraceRecord> out;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == ev) out.push_back(r);
    return out;
}

// Pictures the dialog needs that the art may not have delivered yet.
inline void RegisterMissingPicture(const std::string& name, int w, int h, TColor c) {
    if (!FindResource(name, "BITMAP")) RegisterSolidPicture(name, w, h, c);
}

class LandingFormTest : public ::testing::Test {
protected:
    int width = 800, height = 600;
    bool sound = true, volumeEffects = true;
    std::uint32_t initialVolume = 0xC000A000u;
    TempDir config;

    void SetUp() override {
        headless::Start(width, height);
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        RegisterMissingPicture("Logo", 116, 116, 0x202020);
        RegisterMissingPicture("Info", 198, 103, 0x303030);
        headless::SetDesktopPicture(*TestDesktop(width, height));
    }
    void TearDown() override {
        Application->Reset();
        Form2 = nullptr;
        Form1 = nullptr;
        ConfigFrm = nullptr;
    }
    // The saver's forms: Form2 first, so it is the main form.
    TForm2* CreateForm2() {
        Application->CreateForm(Form2);
        Application->CreateForm(ConfigFrm);
        Application->CreateForm(Form1);
        // After the settings load, which derives these from the file.
        ConfigFrm->Values.SoundEnabled = sound;
        ConfigFrm->Values.VolumeEffectsEnabled = volumeEffects;
        ConfigFrm->Values.InitialWaveVolume = initialVolume;
        return Form2;
    }
};

// One tick of a scene timer as the test saw it: the state it started in,
// when it fired, and what the screen and the volume were after it.
struct SceneTick {
    std::int32_t state;
    std::int64_t t;
    std::uint32_t volume;
};

// Runs of ticks: the state they started in, the system ticks since the tick
// before (64 a second: 1 for a 10 ms timer, 2 for 20 ms, 5 for 75 ms, 10 for
// 150 ms), and how many in a row.
struct TickRun {
    std::int32_t state;
    std::int64_t gap;
    int count;
    friend bool operator==(const TickRun&, const TickRun&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const TickRun& r) {
    return os << "{state " << r.state << ", gap " << r.gap << ", " << r.count << "}";
}
inline std::vector<TickRun> RunsOf(const std::vector<SceneTick>& ticks) {
    std::vector<TickRun> runs;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const std::int64_t gap = platform::TickAt(ticks[i].t) - platform::TickAt(ticks[i - 1].t);
        if (!runs.empty() && runs.back().state == ticks[i].state && runs.back().gap == gap) runs.back().count += 1;
        else runs.push_back({ticks[i].state, gap, 1});
    }
    return runs;
}

// A seed whose landing set-up draws the given visitor kind and companion
// choice, for a hero fixed by the settings (the set-up's own order of draws).
// With minShipX the ship also stands at least that far right on an 800 wide
// screen, near enough to the right edge for a walker to arrive in time.
inline unsigned SeedFor(int hero, int kind, bool companion, int minShipX = 0) {
    for (unsigned seed = 1; seed < 10000; ++seed) {
        srand(seed);
        const int k = rand() % 4;
        if (k == 3) rand();
        const bool c = hero == 1 && k == 0 && rand() % 2 == 0;
        const int shipX = rand() % (800 - (c ? 450 : 405)) + 100;
        if (k == kind && c == companion && shipX >= minShipX) return seed;
    }
    return 0;
}
