// The console-room interlude on the virtual clock: how long it lasts and how
// it hands over to the flight, its sounds, where the room lands on the form,
// and the order in which its pictures are layered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "scenes/console_room.h"
#include "scenes/flight_form.h"
#include "scenes/landing_form.h"
#include "scenes/sprites.h"
#include "settings/config_form.h"
#include "settings/settings_values.h"
#include "tests/settings/temp_dir.h"

namespace {

constexpr std::uint32_t kInitialVolume = 0xC000A000u;

// Effects in the order asked for: "Hum*" for a loop, "ToboHello" for a single
// play, "-Hum" for a stop.
std::vector<std::string> Effects() {
    std::vector<std::string> out;
    for (const TraceRecord& r : TraceLog()) {
        std::string name = r.Get("name");
        if (name.size() >= 2) name = name.substr(1, name.size() - 2);
        if (r.ev == "sound.play") out.push_back(name + (r.Get("loop") == "true" ? "*" : ""));
        if (r.ev == "sound.stop") out.push_back("-" + name);
    }
    return out;
}

std::vector<std::uint32_t> VolumesSet() {
    std::vector<std::uint32_t> out;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "volume.set") out.push_back(std::uint32_t(std::stoul(r.Get("value"))));
    return out;
}

// A seed whose set-up (hero 1) shows the companion or not; with it, from the
// right (walking left) or from the left.
unsigned SeedFor(bool companion, bool fromRight = true) {
    for (unsigned seed = 1; seed < 10000; ++seed) {
        srand(seed);
        const bool shown = rand() % 4 == 0;
        const bool right = shown && rand() % 2 == 0;
        if (shown == companion && (!shown || right == fromRight)) return seed;
    }
    return 0;
}

class ConsoleRoom : public ::testing::Test {
protected:
    TempDir config;
    bool sound = true, volumeEffects = true;
    std::function<void()> afterTick;  // runs after each interlude tick
    int ticks = 0;

    void SetUp() override {
        headless::Start(800, 600);
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    }
    void TearDown() override {
        Application->Reset();
        Form2 = nullptr;
        Form1 = nullptr;
        ConfigFrm = nullptr;
    }

    // The saver's forms, then Form1 shown with the console room instead of
    // the flight, as a landing hands back.
    void EnterRoom(int hero) {
        Application->CreateForm(Form2);
        Application->CreateForm(ConfigFrm);
        Application->CreateForm(Form1);
        ConfigFrm->Values.SoundEnabled = sound;
        ConfigFrm->Values.VolumeEffectsEnabled = volumeEffects;
        ConfigFrm->Values.InitialWaveVolume = kInitialVolume;
        ConfigFrm->Values.SceneHero = hero;
        LoadHeroSprites(hero);
        Form1->Show();
        Form1->Timer2->Enabled = true;
    }

    // Plays the interlude to its end; seed 0 leaves the generator alone.
    void PlayRoom(unsigned seed = 0) {
        auto tick = Form1->Timer2->OnTimer;
        Form1->Timer2->OnTimer = [this, tick, seed] {
            if (ticks == 0 && seed) srand(seed);
            tick();
            ++ticks;
            if (afterTick) afterTick();
        };
        ASSERT_TRUE(headless::AdvanceUntil([] { return !Form1->Timer2->Enabled; }, 60000));
        Form1->Timer2->OnTimer = tick;
    }
};

TEST_F(ConsoleRoom, LastsTwoHundredOneTicksThenTheFormIsBlackAndTheFlightRuns) {
    EnterRoom(2);
    bool roomShownBeforeTheEnd = false;
    afterTick = [&] {
        if (ticks == 200) {
            const TColor corner = Form1->Room1->Canvas()->Pixel(3, 3);
            roomShownBeforeTheEnd = Form1->Canvas()->Pixel(Form1->room.RoomPos.x + 3, Form1->room.RoomPos.y + 3) == corner;
            EXPECT_TRUE(Form1->Timer2->Enabled);
            EXPECT_FALSE(Form1->Timer1->Enabled);
        }
    };
    PlayRoom();
    EXPECT_EQ(ticks, 201);
    EXPECT_TRUE(roomShownBeforeTheEnd);
    EXPECT_TRUE(Form1->Timer1->Enabled);
    EXPECT_TRUE(Form1->room.RoomSetupPending);
    EXPECT_EQ(Form1->room.RoomTicks, 0);
    const TBitmap* form = Form1->Surface();
    for (int y = 0; y < form->Height(); ++y)
        for (int x = 0; x < form->Width(); ++x) ASSERT_EQ(form->ScanLine(y)[x], clBlack) << x << "," << y;
}

TEST_F(ConsoleRoom, HumLoopsOrTheCompanionGreetsAndTheHumIsPurgedAtTheEnd) {
    struct {
        int hero;
        unsigned seed;
        bool companion;
        std::vector<std::string> effects;
    } cases[] = {
        {1, SeedFor(false), false, {"Hum*", "-Hum"}},
        {1, SeedFor(true, true), true, {"ToboHello", "-Hum"}},
        {1, SeedFor(true, false), true, {"ToboHello", "-Hum"}},
        // The second hero travels alone, whatever the generator says.
        {2, SeedFor(true, true), false, {"Hum*", "-Hum"}},
        {2, SeedFor(true, false), false, {"Hum*", "-Hum"}},
        {2, 7, false, {"Hum*", "-Hum"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " seed " << c.seed);
        ASSERT_NE(c.seed, 0u);
        TearDown();
        SetUp();
        ticks = 0;
        EnterRoom(c.hero);
        ClearTraceLog();
        bool everShown = false;
        afterTick = [&] { everShown = everShown || Form1->room.RoomCompanion.shown; };
        PlayRoom(c.seed);
        EXPECT_EQ(everShown, c.companion);
        EXPECT_EQ(Effects(), c.effects);
    }
}

TEST_F(ConsoleRoom, CompanionWalksAcrossAtOneOrTwoPixelsATick) {
    struct {
        bool fromRight;
        int startX, image;
    } cases[] = {{true, 400, 5}, {false, 100, 4}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fromRight ? "from the right" : "from the left");
        TearDown();
        SetUp();
        ticks = 0;
        EnterRoom(1);
        PlayRoom(SeedFor(true, c.fromRight));
        ASSERT_TRUE(Form1->room.RoomCompanion.shown);
        EXPECT_EQ(Form1->room.RoomCompanion.image, c.image);
        EXPECT_EQ(Form1->room.RoomCompanion.y, 150);
        EXPECT_TRUE(c.fromRight ? Form1->room.RoomCompanion.step < 0 : Form1->room.RoomCompanion.step > 0);
        EXPECT_LE(std::abs(Form1->room.RoomCompanion.step), 2);
        EXPECT_EQ(Form1->room.RoomCompanion.x, c.startX + 201 * Form1->room.RoomCompanion.step);
    }
}

TEST_F(ConsoleRoom, SoundAndVolumeFollowTheSettings) {
    struct {
        bool sound, volumeEffects, fail;
        std::vector<std::string> effects;
        std::vector<std::uint32_t> volumes;
        bool soundAfter;
    } cases[] = {
        {true, true, false, {"Hum*", "-Hum"}, {kInitialVolume}, true},
        {true, false, false, {"Hum*", "-Hum"}, {}, true},
        // The stop at the end is asked for even when nothing was started.
        {false, true, false, {"-Hum"}, {kInitialVolume}, false},
        // A failing hum silences the rest of the run; the room plays on.
        {true, true, true, {"Hum*", "-Hum"}, {kInitialVolume}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " volume " << c.volumeEffects << " fail "
                                        << c.fail);
        TearDown();
        SetUp();
        ticks = 0;
        sound = c.sound;
        volumeEffects = c.volumeEffects;
        EnterRoom(2);
        headless::FailEffects(c.fail);
        ClearTraceLog();
        PlayRoom();
        EXPECT_EQ(ticks, 201);
        EXPECT_EQ(Effects(), c.effects);
        EXPECT_EQ(VolumesSet(), c.volumes);
        EXPECT_EQ(ConfigFrm->Values.SoundEnabled, c.soundAfter);
        headless::FailEffects(false);
    }
}

TEST_F(ConsoleRoom, RoomLandsAtARandomPlaceThatFitsTheForm) {
    struct {
        int w, h;
        int maxX, maxY;  // exclusive bounds; 0: exactly 0 (no spare room)
    } cases[] = {
        {450, 300, 0, 0},    // exactly the room's size
        {450, 700, 0, 400},  // as wide as the room
        {800, 300, 350, 0},  // as high as the room
        {300, 200, 150, 100},  // smaller: the picture is clipped
        {1024, 768, 574, 468},
    };
    for (auto& c : cases) {
        std::set<std::pair<int, int>> places;
        for (unsigned seed : {1u, 2u, 3u, 99u}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " seed " << seed);
            TearDown();
            SetUp();
            ticks = 0;
            headless::Start(c.w, c.h);
            EnterRoom(2);
            ASSERT_EQ(Form1->ClientWidth(), c.w);
            bool placed = false;
            afterTick = [&] {
                if (ticks != 1) return;
                EXPECT_GE(Form1->room.RoomPos.x, 0);
                EXPECT_LT(Form1->room.RoomPos.x, std::max(1, c.maxX));
                EXPECT_GE(Form1->room.RoomPos.y, 0);
                EXPECT_LT(Form1->room.RoomPos.y, std::max(1, c.maxY));
                // The ceiling's corner, which no figure reaches, is where the room went.
                placed = Form1->Canvas()->Pixel(Form1->room.RoomPos.x + 3, Form1->room.RoomPos.y + 3) ==
                         Form1->Room1->Canvas()->Pixel(3, 3);
                places.insert({Form1->room.RoomPos.x, Form1->room.RoomPos.y});
            };
            PlayRoom(seed);
            EXPECT_TRUE(placed);
        }
        // Where there is room to spare, the place really varies.
        EXPECT_EQ(places.size() > 1, c.maxX > 0 || c.maxY > 0) << c.w << "x" << c.h;
    }
}

// Solid stand-ins for every picture, so each pixel of the work surface tells
// which layer (and which frame of it) won, checked against a layering
// computed here.
TEST_F(ConsoleRoom, LayersRoomHeroBlinkRotorConsoleCompanion) {
    const TColor hero = RGB(200, 0, 0), blink = RGB(0, 200, 0), companion = RGB(0, 200, 200);
    auto rotor = [](int i) { return RGB(0, 0, 100 + i); };
    auto console = [](int i) { return RGB(200, 200, i); };
    EnterRoom(1);
    auto solid = [](int w, int h, TColor c) { return std::make_unique<TBitmap>(w, h, c); };
    auto opaque = [](int w, int h) { return std::make_unique<TBitmap>(w, h, clBlack); };
    for (int i = 0; i < 4; ++i) Form2->ImageList1.Replace(i, solid(100, 120, hero).get(), opaque(100, 120).get());
    for (int i = 4; i < 6; ++i)
        Form2->ImageList3.Replace(i, solid(100, 120, companion).get(), opaque(100, 120).get());
    Form2->BlinkBitmap = solid(13, 8, blink);
    for (int i = 0; i < 3; ++i) Form1->Rotor.Replace(i, solid(38, 46, rotor(i)).get(), opaque(38, 46).get());
    for (int i = 0; i < 6; ++i)
        Form1->Console.Replace(i, solid(156, 69, console(i)).get(), opaque(156, 69).get());

    // The frames each tick shows: the console steps every 3 ticks; the column
    // leaves its first image after 5 and then alternates between the others.
    auto consoleAt = [](int t) { return ((t - 1) / 3) % 6; };
    auto rotorAt = [](int t) { return t <= 5 ? 0 : ((t - 6) / 5) % 2 == 0 ? 1 : 2; };

    int blinks = 0, companionSeen = 0, heroUnderRotor = 0;
    afterTick = [&] {
        const TBitmap* work = Form1->Room2->Picture();
        const TBitmap* room = Form1->Room1->Picture();
        ASSERT_EQ(work->Width(), 450);
        ASSERT_EQ(work->Height(), 300);
        auto in = [](int x, int y, int left, int top, int w, int h) {
            return x >= left && x < left + w && y >= top && y < top + h;
        };
        const int bx = Form1->room.RoomHero.x + 49, by = Form1->room.RoomHero.y + 11;
        bool blinked = false;
        for (int y = std::max(0, by); y < by + 8 && y < 300; ++y)
            for (int x = std::max(0, bx); x < bx + 13 && x < 450; ++x) blinked |= work->ScanLine(y)[x] == blink;
        blinks += blinked;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 450; ++x) {
                TColor want = room->ScanLine(y)[x];
                if (in(x, y, Form1->room.RoomHero.x, Form1->room.RoomHero.y, 100, 120)) want = hero;
                if (blinked && in(x, y, bx, by, 13, 8)) want = blink;
                if (in(x, y, Form1->room.RotorPos.x, Form1->room.RotorPos.y, 38, 46)) {
                    heroUnderRotor += want == hero;
                    want = rotor(rotorAt(ticks));
                }
                if (in(x, y, 147, 164, 156, 69)) want = console(consoleAt(ticks));
                if (Form1->room.RoomCompanion.shown && in(x, y, Form1->room.RoomCompanion.x, 150, 100, 120)) want = companion;
                companionSeen += want == companion;
                ASSERT_EQ(work->ScanLine(y)[x], want) << "tick " << ticks << " at " << x << "," << y;
            }
        if (ticks == 201) return;  // the last tick blacks the form out
        for (int y = 0; y < 300; y += 7)
            for (int x = 0; x < 450; x += 7)
                ASSERT_EQ(Form1->Canvas()->Pixel(Form1->room.RoomPos.x + x, Form1->room.RoomPos.y + y), work->ScanLine(y)[x]);
    };
    PlayRoom(SeedFor(true, true));
    EXPECT_EQ(ticks, 201);
    EXPECT_GT(blinks, 0);
    EXPECT_GT(companionSeen, 0);
    EXPECT_GT(heroUnderRotor, 0);
}

TEST_F(ConsoleRoom, NextVisitStartsOverButKeepsTheColumnStepAndTheFrames) {
    EnterRoom(2);
    PlayRoom();
    EXPECT_EQ(Form1->room.RoomHero.y, 95);  // the hero climbed onto the platform
    const RotorMotion rotor = Form1->room.RotorPos;
    const std::int32_t rotorFrame = Form1->room.RotorFrame, consoleFrame = Form1->room.ConsoleFrame;
    EXPECT_GE(rotor.y, 118);
    EXPECT_LE(rotor.y, 150);
    Form1->room.RoomHero.frameTicks = 2;  // the next tick ends the hero's first frame

    ticks = 0;
    Form1->Timer1->Enabled = false;
    Form1->Timer2->Enabled = true;
    bool checked = false;
    afterTick = [&] {
        if (ticks != 1) return;
        checked = true;
        EXPECT_EQ(Form1->room.RotorPos.y, 118 + rotor.step);
        EXPECT_EQ(Form1->room.RoomHero.x, -59);
        EXPECT_EQ(Form1->room.RoomHero.y, 122);
        EXPECT_EQ(Form1->room.RoomHero.frame, 1);
        EXPECT_EQ(Form1->room.RotorFrame, rotorFrame);
        EXPECT_EQ(Form1->room.ConsoleFrame, consoleFrame);
    };
    PlayRoom();
    EXPECT_TRUE(checked);
    EXPECT_EQ(ticks, 201);
}

// The room is put on the form by its changes only: after every tick the form
// must be what drawing the whole room every tick gives. In the second run
// something else writes a pixel over with its own colour after each tick (a
// change that changes nothing), so every tick draws the room whole; in both a
// foreign picture lands on the room once and must be gone the next tick.
// What is presented is the form, pixel for pixel.
TEST_F(ConsoleRoom, TheFormShowsWhatDrawingTheWholeRoomEveryTickShows) {
    auto fingerprint = [](const TBitmap& bmp) {
        std::uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) h = (h ^ bmp.ScanLine(y)[x]) * 1099511628211ull;
        return h;
    };
    auto run = [&](bool touchEveryTick) {
        std::vector<std::uint64_t> frames;
        EnterRoom(1);
        headless::CheckPresenting(true);
        afterTick = [&] {
            TCanvas* form = Form1->Canvas();
            frames.push_back(fingerprint(*Form1->Surface()));
            if (touchEveryTick) form->SetPixel(3, 3, form->Pixel(3, 3));
            if (ticks == 100) {
                form->Brush.Color = RGB(1, 2, 3);
                form->FillRect(Bounds(Form1->room.RoomPos.x + 100, Form1->room.RoomPos.y + 100, 200, 100));
            }
        };
        PlayRoom(SeedFor(true, true));
        EXPECT_EQ(ticks, 201);
        for (const TraceRecord& r : TraceLog()) EXPECT_NE(r.ev, "present.miss") << r.Get("box");
        TearDown();
        SetUp();
        ticks = 0;
        return frames;
    };
    const auto changesOnly = run(false);
    const auto whole = run(true);
    ASSERT_EQ(changesOnly.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(changesOnly[i], whole[i]) << "the form after tick " << i + 1;
}

}  // namespace
