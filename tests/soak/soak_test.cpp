// A long run of the whole saver on the virtual clock: every scene comes
// round again and again, memory stays flat and no counter runs away.
// ZENDRIK_SOAK_TICKS sets the length in system ticks, 64 a second (default
// 100,000, about 26 minutes of program time); scripts/soak.sh runs 10 million.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/system_tick.h"
#include "scenes/console_room.h"
#include "scenes/landing_state.h"
#include "tests/support/saver_forms.h"
#include "render3d/faces.h"
#include "render3d/stars.h"

namespace {

std::int64_t SoakTicks() {
    const char* env = std::getenv("ZENDRIK_SOAK_TICKS");
    return env && *env ? std::atoll(env) : 100000;
}

long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The scene counters that a long run could drive out of range.
std::map<std::string, const std::int32_t*> Counters() {
    return {{"CruiseFrames", &Form1->flight.CruiseFrames},   {"FadeCounter", &Form1->flight.FadeCounter},     {"FadeCycles", &Form1->flight.FadeCycles},
            {"SceneState", &Form2->SceneState},       {"FadeCountdown", &Form2->landing.FadeCountdown}, {"DoorCountdown", &Form2->landing.DoorCountdown},
            {"GlanceCountdown", &Form2->landing.GlanceCountdown}, {"DepartCountdown", &Form2->departure.DepartCountdown},
            {"DepartTicks", &Form2->departure.DepartTicks},     {"DepartFrame", &Form2->departure.DepartFrame},     {"MonsterTicks", &Form2->monsters.MonsterTicks},
            {"MonsterParity", &Form2->monsters.MonsterParity}, {"MonsterFrame", &Form2->monsters.MonsterFrame},   {"PeepFrame", &Form2->landing.PeepFrame},
            {"RoomTicks", &Form1->room.RoomTicks},         {"RotorFrame", &Form1->room.RotorFrame},       {"ConsoleFrame", &Form1->room.ConsoleFrame},
            {"LampColour", &Form2->Render->lamp.LampColour},
            {"PictureCount", &Form2->Render->stars.PictureCount},
            {"HoldFrames", &Form2->Render->stars.HoldFrames}};
}

TEST(Soak, EveryScenePlaysOnWithFlatMemoryAndCountersInRange) {
    const std::int64_t ticks = SoakTicks(), totalMs = platform::TickMs(ticks);
    headless::Start(640, 480, 7);
    KeepTraceLog(false);  // the run's own trace would be the growth we look for
    CreateSaverForms();
    Application->MainForm->Show();

    auto counters = Counters();
    // The largest size of each counter in the first and in the second half
    // (countdowns run below zero).
    std::map<std::string, std::int64_t> firstHalf, secondHalf;
    std::map<Scene, int> starts;
    Scene scene = Scene::None;
    bool second = false;
    auto probe = [&] {
        Scene now = RunningScene();
        if (now != scene && now != Scene::None) ++starts[now];
        scene = now;
        auto& top = second ? secondHalf : firstHalf;
        for (auto& [name, value] : counters) top[name] = std::max(top[name], std::abs(std::int64_t(*value)));
        return false;
    };

    constexpr int kChunks = 40;
    long warm = 0, peak = 0;
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        second = chunk >= kChunks / 2;
        headless::AdvanceUntil(probe, totalMs / kChunks);
        ASSERT_FALSE(Application->Terminated()) << "the run ended by itself after " << ProgramMs() << " ms";
        // Every due time lies just ahead of the clock: none has wrapped.
        for (TTimer* timer : {Form1->Timer1, Form1->Timer2, Form2->Timer1, Form2->Timer2})
            if (timer->Enabled) {
                EXPECT_GE(timer->DueMs(), ProgramMs()) << timer->Owner()->Name << "." << timer->Name();
                EXPECT_LE(timer->DueMs(), ProgramMs() + 1000) << timer->Owner()->Name << "." << timer->Name();
            }
        // Warm once every scene has been set up at least once.
        long rss = ResidentKiB();
        bool allSeen = starts[Scene::Flight] > 1 && starts[Scene::Landing] > 1 && starts[Scene::ConsoleRoom] > 0;
        if (!warm && allSeen && chunk >= kChunks / 4) warm = rss;
        if (warm) peak = std::max(peak, rss);
    }
    EXPECT_EQ(ProgramMs(), (totalMs / kChunks) * kChunks);

    EXPECT_EQ(starts[Scene::Departure], 1);
    EXPECT_GT(starts[Scene::Flight], 1);
    EXPECT_GT(starts[Scene::Landing], 1);
    EXPECT_GT(starts[Scene::ConsoleRoom], 0);
    ASSERT_GT(warm, 0) << "the run was too short to see every scene before its second half";
    std::printf("soak: %lld ticks, %lld s of program time: %d flights, %d landings, %d console rooms; "
                "memory %ld KiB after warming up, at most %ld KiB\n",
                (long long)ticks, (long long)(totalMs / 1000), starts[Scene::Flight], starts[Scene::Landing],
                starts[Scene::ConsoleRoom], warm, peak);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LE(peak - warm, 4096) << "memory grows: " << warm << " KiB after warming up, " << peak << " KiB at most";
#else
    // AddressSanitizer keeps freed memory in quarantine: its resident size
    // says nothing here. It checks for leaks itself at exit.
#endif

    // A counter that only grows would be far larger in the second half.
    for (auto& [name, value] : counters)
        EXPECT_LE(secondHalf[name], firstHalf[name] + 5000)
            << name << " keeps growing: " << firstHalf[name] << " then " << secondHalf[name];

    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
    Application->Reset();
}

}  // namespace
