// Whole landings on the virtual clock, watched tick by tick.
#include <algorithm>
#include <functional>
#include <set>

#include "landing_fixture.h"
#include "platform/audio.h"
#include "scenes/sprites.h"

namespace {

class Landing : public LandingFormTest {
protected:
    std::vector<SceneTick> ticks;
    std::function<void()> afterTick;  // runs after each landing tick

    void SetUp() override {
        LandingFormTest::SetUp();
        CreateForm2();
        ConfigFrm->SpeedBar->Position = 10;
        Form2->Timer1->Enabled = false;
        Form2->Form2ShownBefore = true;  // the departure is over
    }

    // Plays one landing with the hero fixed by the settings; seed 0 keeps the
    // generator as the form's show seeded it.
    void PlayLanding(int hero, unsigned seed) {
        ConfigFrm->Oskel->ItemIndex = hero;
        auto tick = Form2->Timer2->OnTimer;
        Form2->Timer2->OnTimer = [this, tick, seed] {
            if (ticks.empty() && seed) srand(seed);
            const std::int32_t state = Form2->SceneState;
            const std::int64_t t = ProgramMs();
            tick();
            ticks.push_back({state, t, GetWaveVolume()});
            if (afterTick) afterTick();
        };
        // As from a flight's end: the flight form's scenes are at rest.
        Form1->Timer1->Enabled = false;
        Form1->Timer2->Enabled = false;
        BeginLanding(Form2);
        ASSERT_TRUE(headless::AdvanceUntil([] { return !Form2->Visible(); }, 60000));
        Form2->Timer2->OnTimer = tick;
    }
    void PlayLanding(int hero, int kind, bool companion, int minShipX = 0) {
        const unsigned seed = SeedFor(hero, kind, companion, minShipX);
        ASSERT_NE(seed, 0u);
        PlayLanding(hero, seed);
        ASSERT_EQ(ConfigFrm->Values.SceneHero, hero);
        ASSERT_EQ(Form2->monsters.MonsterKind, kind);
        ASSERT_EQ(Form2->monsters.CompanionScene, companion);
    }
};

TEST_F(Landing, StatesKeepTheirTicksAndIntervals) {
    struct {
        int hero, kind;
        bool companion;
        std::vector<TickRun> want;
    } cases[] = {
        // The hero with a walking visitor: the visitor keeps a visible pace
        // once the ship has gone.
        {1, 2, false, {{3, 1, 9}, {1, 5, 21}, {5, 2, 36}, {4, 2, 60}, {6, 10, 6},
                       {2, 10, 1}, {2, 1, 11}, {2, 5, 50}}},
        // The companion comes out further, withdraws slower, and the wreck burns.
        {1, 0, true, {{3, 1, 9}, {1, 5, 21}, {5, 2, 78}, {4, 2, 60}, {6, 5, 64},
                      {2, 5, 1}, {2, 1, 11}, {2, 5, 50}}},
        // A gliding robot: the fade and the end run at the fast tick.
        {2, 1, false, {{3, 1, 9}, {1, 5, 21}, {5, 2, 36}, {4, 2, 60}, {6, 10, 6},
                       {2, 10, 1}, {2, 1, 61}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " kind " << c.kind);
        ticks.clear();
        PlayLanding(c.hero, c.kind, c.companion);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front().state, 0);  // the hand-over's; the set-up makes it 3
        EXPECT_EQ(RunsOf(ticks), c.want);
        EXPECT_FALSE(Form2->Timer2->Enabled);
        EXPECT_TRUE(Form1->Visible());
    }
}

// Ticks in which the ship's rectangle on the screen changed.
TEST_F(Landing, ShipTakesNineStepsToAppearAndTenToGo) {
    std::vector<std::uint32_t> prints;
    afterTick = [&] {
        std::uint32_t h = 2166136261u;
        const TBitmap* out = Form2->Surface();
        for (int y = Form2->landing.ShipY; y < Form2->landing.ShipY + 170; ++y)
            for (int x = Form2->landing.ShipX; x < Form2->landing.ShipX + 110; ++x) h = (h ^ out->ScanLine(y)[x]) * 16777619u;
        prints.push_back(h);
    };
    PlayLanding(1, 2, false);
    int appearing = 0, going = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        if (prints[i] == prints[i - 1]) continue;
        if (ticks[i].state == 3) ++appearing;
        if (ticks[i].state == 2) ++going;
    }
    EXPECT_EQ(appearing, 9);
    EXPECT_EQ(going, 10);
    // The bare desktop is left where the ship stood.
    for (int y = Form2->landing.ShipY; y < Form2->landing.ShipY + 170; y += 13)
        for (int x = Form2->landing.ShipX; x < Form2->landing.ShipX + 110; x += 11) ASSERT_EQ(Form2->Canvas()->Pixel(x, y), DesktopColour(x, y));
}

TEST_F(Landing, VolumeRisesWhileTheShipAppearsAndFallsAsItGoes) {
    PlayLanding(2, 2, false);
    const std::uint32_t init = ConfigFrm->Values.InitialWaveVolume;
    auto left = [](std::uint32_t v) { return int(v & 0xFFFF); };
    auto right = [](std::uint32_t v) { return int(v >> 16); };

    std::vector<std::uint32_t> rising, falling;
    // The first tick sets the scene up and materialises.
    rising.push_back(ticks[0].volume);
    std::size_t i = 1;
    for (; ticks[i].state == 3; ++i) rising.push_back(ticks[i].volume);
    ASSERT_EQ(rising.size(), 10u);
    EXPECT_LT(left(rising.front()), left(init) / 10);
    for (std::size_t k = 1; k + 1 < rising.size(); ++k) {
        EXPECT_GT(left(rising[k]), left(rising[k - 1]));
        EXPECT_GT(right(rising[k]), right(rising[k - 1]));
        EXPECT_LT(left(rising[k]), left(init));
    }
    EXPECT_EQ(rising.back(), init);  // restored exactly as the ship stands

    for (; i < ticks.size(); ++i)
        if (ticks[i].state == 2) falling.push_back(ticks[i].volume);
    ASSERT_EQ(falling.size(), 62u);
    for (std::size_t k = 1; k < 10; ++k) EXPECT_LT(left(falling[k]), left(falling[k - 1]));
    // About 5 / (N + 5) of the start, and it stays there.
    EXPECT_NEAR(left(falling.back()), left(init) * 5.0 / 15.0, left(init) * 0.03);
    EXPECT_NEAR(right(falling.back()), right(init) * 5.0 / 15.0, right(init) * 0.03);
    EXPECT_EQ(falling[9], falling.back());

    std::vector<std::string> sounds;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "sound.play" || r.ev == "sound.stop") sounds.push_back(r.ev + " " + r.Get("name"));
    std::vector<std::string> want = {"sound.play \"Landing\"", "sound.stop \"Landing\"", "sound.play \"TakeOff\"",
                                     "sound.stop \"TakeOff\""};
    EXPECT_EQ(sounds, want);
}

TEST_F(Landing, WithSoundOffTheVolumeIsNeverTouched) {
    ConfigFrm->Values.SoundEnabled = false;
    SetWaveVolume32(0x12345678u);
    ClearTraceLog();
    PlayLanding(1, 0, true);
    EXPECT_TRUE(Traced("volume.set").empty());
    EXPECT_TRUE(Traced("sound.play").empty());
    EXPECT_EQ(GetWaveVolume(), 0x12345678u);
}

TEST_F(Landing, RobotsSpeakAsTheGlanceBegins) {
    PlayLanding(2, 1, false);
    std::vector<TraceRecord> plays = Traced("sound.play");
    ASSERT_EQ(plays.size(), 3u);
    const std::string voice = plays[1].Get("name");
    EXPECT_TRUE(voice == "\"Vorrik1\"" || voice == "\"Vorrik2\"" || voice == "\"Vorrik3\"") << voice;
    // In the tick that entered the glance.
    auto first4 = std::find_if(ticks.begin(), ticks.end(), [](const SceneTick& t) { return t.state == 4; });
    ASSERT_NE(first4, ticks.begin());
    EXPECT_EQ(plays[1].t, (first4 - 1)->t);
}

TEST_F(Landing, DoorShutsOnTheFrameOfEachVariant) {
    struct {
        int hero, kind;
        bool companion;
        int frame;
    } cases[] = {{1, 2, false, 3}, {2, 3, false, 5}, {1, 0, true, 5}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " companion " << c.companion);
        ticks.clear();
        // The door leaf is open in the composite from state 5 on; record the
        // peeping frame at which it matches the shut ship again.
        int shutAt = -1;
        bool opened = false;
        afterTick = [&] {
            if (shutAt >= 0 || Form2->SceneState < 5) return;
            TCanvas* composite = Form2->Image1->Canvas();
            TCanvas* ship = Form2->Image3->Canvas();
            bool same = true;
            for (int y = 0; y < 170 && same; ++y)
                for (int x = 0; x < 110 && same; ++x)
                    same = composite->Pixel(Form2->landing.ShipX + x, Form2->landing.ShipY + y) == ship->Pixel(x, y);
            if (!same) opened = true;
            else if (opened) shutAt = Form2->landing.PeepFrame;
        };
        PlayLanding(c.hero, c.kind, c.companion);
        afterTick = nullptr;
        EXPECT_TRUE(opened);
        EXPECT_EQ(shutAt, c.frame);
    }
}

TEST_F(Landing, HeroGlancesLeftRightAndAhead) {
    struct {
        int hero, e1, e2, y, s;
    } cases[] = {{1, 30, 36, 16, 2}, {2, 23, 30, 12, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero);
        ticks.clear();
        // Per look: the offsets from each eye that must be white and black.
        struct Look {
            int countdown, white, black;
        };
        const Look looks[] = {{50, 0, -c.s}, {30, -c.s, c.s}, {10, c.s, 0}};
        int checked = 0;
        afterTick = [&] {
            if (Form2->SceneState != 4) return;
            for (const Look& look : looks) {
                if (Form2->landing.GlanceCountdown != look.countdown) continue;
                ++checked;
                TCanvas* screen = Form2->Canvas();
                const int y = Form2->landing.ShipY + 50 + c.y;
                for (int e : {c.e1, c.e2}) {
                    EXPECT_EQ(screen->Pixel(Form2->landing.HeroX + e + look.white, y), clWhite) << look.countdown;
                    EXPECT_EQ(screen->Pixel(Form2->landing.HeroX + e + look.black, y), clBlack) << look.countdown;
                }
            }
        };
        PlayLanding(c.hero, 2, false);
        afterTick = nullptr;
        EXPECT_EQ(checked, 3);
    }
}

TEST_F(Landing, WalkerStopsBesideTheShipStanding) {
    for (int kind : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        ticks.clear();
        // Counts the changes of the visitor's rectangle once it has arrived.
        int changesAfterArrival = 0, arrivedFor = 0;
        std::uint32_t lastPrint = 0;
        afterTick = [&] {
            if (!Form2->Visible()) return;
            std::uint32_t h = 2166136261u;
            TCanvas* screen = Form2->Canvas();
            for (int y = 0; y < 120; y += 3)
                for (int x = 0; x < 100; ++x) h = (h ^ screen->Pixel(Form2->monsters.MonsterRect.Left + x, Form2->landing.ShipY + 50 + y)) * 16777619u;
            if (Form2->monsters.MonsterRect.Left <= Form2->landing.ShipX + 167) {
                if (arrivedFor > 0 && h != lastPrint) ++changesAfterArrival;
                ++arrivedFor;
            }
            lastPrint = h;
        };
        PlayLanding(2, kind, false, 400);
        afterTick = nullptr;
        EXPECT_GE(Form2->monsters.MonsterRect.Left, Form2->landing.ShipX + 163);
        EXPECT_LE(Form2->monsters.MonsterRect.Left, Form2->landing.ShipX + 167);
        EXPECT_EQ(Form2->monsters.MonsterFrame, 1);
        EXPECT_GT(arrivedFor, 5);
        EXPECT_LE(changesAfterArrival, 1);
        // What stands there is the standing frame over the clean desktop.
        TBitmap want(100, 120);
        want.Canvas()->CopyRect(Rect(0, 0, 100, 120), Form2->BG->Canvas(), Form2->monsters.MonsterRect);
        Form2->ImageList3.Draw(want.Canvas(), 0, 0, 1);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(Form2->Canvas()->Pixel(Form2->monsters.MonsterRect.Left + x, Form2->monsters.MonsterRect.Top + y), want.Canvas()->Pixel(x, y))
                    << x << "," << y;
    }
}

TEST_F(Landing, WalkingGoesOnFromWhereTheLastLandingLeftIt) {
    // A walker that stopped mid-step: standing, with ticks of a step counted.
    Form2->monsters.MonsterFrame = 1;
    Form2->monsters.MonsterTicks = 3;
    std::set<int> frames;
    int lefts = 0, lastLeft = 0;
    afterTick = [&] {
        if (Form2->monsters.MonsterRect.Left > Form2->landing.ShipX + 167) frames.insert(Form2->monsters.MonsterFrame);
        if (Form2->monsters.MonsterRect.Left != lastLeft) ++lefts;
        lastLeft = Form2->monsters.MonsterRect.Left;
    };
    PlayLanding(1, 2, false);
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));
    // A 24 pixel cycle per 12 advances, at most 2 pixels per advance on average.
    EXPECT_GE(800 - Form2->monsters.MonsterRect.Left, lefts);
    EXPECT_LE(800 - Form2->monsters.MonsterRect.Left, 3 * lefts);
}

TEST_F(Landing, SecondRobotShowsOnlyItsOneFrame) {
    std::vector<int> frames;
    afterTick = [&] { frames.push_back(Form2->monsters.MonsterFrame); };
    PlayLanding(2, 1, false);
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](int f) { return f == 0; }));
    TBitmap want(100, 120);
    want.Canvas()->CopyRect(Rect(0, 0, 100, 120), Form2->BG->Canvas(), Form2->monsters.MonsterRect);
    Form2->ImageList3.Draw(want.Canvas(), 0, 0, 0);
    Form2->Monster[0]->LoadFromResourceName("ImpVorrik");
    TBitmap imp(100, 120);
    imp.Canvas()->CopyRect(Rect(0, 0, 100, 120), Form2->BG->Canvas(), Form2->monsters.MonsterRect);
    TBitmap mask;
    mask.LoadFromResourceName("mImpVorrik");
    TImageList list(100, 120);
    list.Add(Form2->Monster[0]->Picture(), &mask);
    list.Draw(imp.Canvas(), 0, 0, 0);
    for (int y = 0; y < 120; y += 2)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(Form2->Canvas()->Pixel(Form2->monsters.MonsterRect.Left + x, Form2->monsters.MonsterRect.Top + y), want.Canvas()->Pixel(x, y));
            ASSERT_EQ(want.Canvas()->Pixel(x, y), imp.Canvas()->Pixel(x, y));
        }
}

TEST_F(Landing, CompanionShootsTheRobotWhichBurns) {
    std::vector<int> wreck;
    bool shotSeen = false;
    afterTick = [&] {
        if (Form2->SceneState == LandingGlancingOrShooting && Form2->landing.GlanceCountdown == 55) {
            // The beam reaches the robot's body.
            shotSeen = Form2->Canvas()->Pixel(Form2->monsters.MonsterRect.Left + 30, Form2->landing.ShipY + 81) == clRed;
        }
        if (Form2->Visible() && Form2->monsters.MonsterHit && Form2->monsters.MonsterFrame != 0) wreck.push_back(Form2->monsters.MonsterFrame);
    };
    PlayLanding(1, 0, true);
    EXPECT_TRUE(shotSeen);
    ASSERT_GT(wreck.size(), 6u);
    // After each draw the next entry: 1 drawn first, then 2, 3, 2, 3, ...
    EXPECT_EQ(wreck[0], 1);
    for (std::size_t i = 1; i < wreck.size(); ++i) EXPECT_EQ(wreck[i], i % 2 == 1 ? 2 : 3) << i;
    std::vector<TraceRecord> plays = Traced("sound.play");
    bool shot = std::any_of(plays.begin(), plays.end(), [](const TraceRecord& r) { return r.Get("name") == "\"ToboShoot\""; });
    EXPECT_TRUE(shot);
    // The beam is gone again.
    for (int x = Form2->landing.ShipX + 140; x < Form2->monsters.MonsterRect.Left; x += 3)
        for (int y = Form2->landing.ShipY + 78; y < Form2->landing.ShipY + 130; y += 3) ASSERT_NE(Form2->Canvas()->Pixel(x, y), clRed);
}

TEST_F(Landing, CompanionLeavesNoStubAtTheDoorEdge) {
    // The companion comes out past the door's edge, the left edge of its work
    // image. Below the ship that edge runs over the bare desktop, where its
    // cut would leave a stub of paw or shin 1 or 2 px wide: none shows.
    int checked = 0;
    std::vector<std::string> stubs;
    int whole = 0;
    afterTick = [&] {
        if (Form2->SceneState == 4 && Form2->landing.GlanceCountdown == 59) {
            // Re-based, the work image's edge lies inside the companion: it
            // stands there whole, as drawn from the door's edge.
            ++whole;
            TBitmap want(126, 120);
            want.Canvas()->CopyRect(Rect(0, 0, 126, 120), Form2->Image1->Canvas(), Bounds(Form2->landing.HeroX - 26, Form2->landing.ShipY + 50, 126, 120));
            Form2->ImageList3.Draw(want.Canvas(), -14, 0, 4);
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 60; ++x)
                    ASSERT_EQ(Form2->Canvas()->Pixel(Form2->landing.HeroX - 26 + x, Form2->landing.ShipY + 50 + y), want.Canvas()->Pixel(x, y)) << x << "," << y;
        }
        if (Form2->SceneState < 5 || Form2->landing.PeepFrame >= 5 || Form2->landing.GlanceCountdown == 60) return;
        ++checked;
        TCanvas* screen = Form2->Canvas();
        TCanvas* composite = Form2->Image1->Canvas();
        TCanvas* desktop = Form2->BG->Canvas();
        for (int y = Form2->landing.ShipY + 50; y < Form2->landing.ShipY + 170; ++y) {
            // only where the edge runs over the desktop, below the ship
            if (composite->Pixel(Form2->landing.HeroX, y) != desktop->Pixel(Form2->landing.HeroX, y)) continue;
            int run = 0;
            while (run < 3 && screen->Pixel(Form2->landing.HeroX + run, y) != composite->Pixel(Form2->landing.HeroX + run, y)) ++run;
            if (run == 1 || run == 2)
                stubs.push_back(testing::PrintToString(std::make_tuple(Form2->SceneState, Form2->landing.PeepOffset, y - Form2->landing.ShipY, run)));
        }
    };
    for (int place = 0; place < 3; ++place) {
        ticks.clear();
        PlayLanding(1, 0, true, 100 + 60 * place);
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(whole, 3);
    EXPECT_TRUE(stubs.empty()) << stubs.size() << " rows, first (state, offset, row, width) "
                               << (stubs.empty() ? "" : stubs.front());
}

TEST_F(Landing, LeavesTheDesktopCleanWhereTheSpritesWere) {
    // Every kind of landing, over many ship places: once the ship has gone,
    // only the visitor (or its wreck) may differ from the desktop snapshot.
    struct {
        int hero, kind;
        bool companion;
    } cases[] = {{1, 0, true}, {1, 2, false}, {2, 3, false}, {2, 1, false}};
    for (auto c : cases)
        for (int place = 0; place < 6; ++place) {
            ticks.clear();
            unsigned seed = 0;
            for (unsigned s = SeedFor(c.hero, c.kind, c.companion); s < 10000 && !seed; ++s) {
                srand(s);
                const int k = rand() % 4;
                if (k == 3) rand();
                const bool companion = c.hero == 1 && k == 0 && rand() % 2 == 0;
                const int shipX = rand() % (800 - (companion ? 450 : 405)) + 100;
                if (k == c.kind && companion == c.companion && shipX % 6 == place) seed = s;
            }
            ASSERT_NE(seed, 0u);
            SCOPED_TRACE(testing::Message() << "hero " << c.hero << " kind " << c.kind << " seed " << seed);
            PlayLanding(c.hero, seed);
            ASSERT_EQ(Form2->monsters.MonsterKind, c.kind);
            ASSERT_EQ(Form2->monsters.CompanionScene, c.companion);
            TCanvas* screen = Form2->Canvas();
            TCanvas* desktop = Form2->BG->Canvas();
            int stale = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool visitor = x >= Form2->monsters.MonsterRect.Left && x < Form2->monsters.MonsterRect.Right && y >= Form2->monsters.MonsterRect.Top &&
                                         y < Form2->monsters.MonsterRect.Bottom;
                    if (visitor || screen->Pixel(x, y) == desktop->Pixel(x, y)) continue;
                    if (stale++ == 0) firstX = x - Form2->landing.ShipX, firstY = y - Form2->landing.ShipY;
                }
            EXPECT_EQ(stale, 0) << "first at ship + (" << firstX << ", " << firstY << ")";
        }
}

// The visitor's picture is made again only when it moves or changes frame;
// every frame must still be the frame that making it on every tick gives. In
// the second run of each landing something writes a pixel of the visitor's
// work image over with its own colour after each tick, so it is made every
// tick. The ships stand far right, so that walkers arrive while the hero
// peeps out beside them, and the shot robot burns. What is presented is the
// form, pixel for pixel.
TEST_F(Landing, EveryFrameIsTheFrameOfMakingTheVisitorEveryTick) {
    auto fingerprint = [](const TBitmap& bmp) {
        std::uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) h = (h ^ bmp.ScanLine(y)[x]) * 1099511628211ull;
        return h;
    };
    struct {
        int hero, kind;
        bool companion;
    } cases[] = {{1, 0, true}, {1, 2, false}, {2, 3, false}, {2, 1, false}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " kind " << c.kind);
        auto run = [&](bool touchEveryTick) {
            std::vector<std::uint64_t> frames;
            headless::CheckPresenting(true);
            afterTick = [&] {
                frames.push_back(fingerprint(*Form2->Surface()));
                TCanvas* work = Form2->Image5->Canvas();
                if (touchEveryTick) work->SetPixel(0, 0, work->Pixel(0, 0));
            };
            PlayLanding(c.hero, c.kind, c.companion, c.companion ? 300 : 380);
            for (const TraceRecord& r : TraceLog()) EXPECT_NE(r.ev, "present.miss") << r.Get("box");
            afterTick = nullptr;
            TearDown();
            SetUp();
            ticks.clear();
            return frames;
        };
        const auto madeWhenMoved = run(false);
        const auto madeEveryTick = run(true);
        ASSERT_EQ(madeWhenMoved.size(), madeEveryTick.size());
        for (std::size_t i = 0; i < madeEveryTick.size(); ++i)
            ASSERT_EQ(madeWhenMoved[i], madeEveryTick[i]) << "the form after tick " << i + 1;
    }
}

TEST_F(Landing, CompanionNeedsTheFirstHeroAndTheFirstRobot) {
    int companions = 0;
    for (int hero : {1, 2})
        for (unsigned seed = 1; seed <= 60; ++seed) {
            ConfigFrm->Oskel->ItemIndex = hero;
            Form2->SceneInitPending = true;
            srand(seed);
            Form2->Timer2Timer();
            if (Form2->monsters.CompanionScene) {
                ++companions;
                EXPECT_EQ(ConfigFrm->Values.SceneHero, 1);
                EXPECT_EQ(Form2->monsters.MonsterKind, 0);
            }
        }
    EXPECT_GT(companions, 0);
}

TEST_F(Landing, SmallScreenTakesTheBasePosition) {
    struct {
        int w, h, hero, kind;
        bool companion;
    } screens[] = {{405, 250, 2, 2, false}, {450, 250, 1, 0, true}, {300, 200, 2, 1, false}};
    for (auto c : screens) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Application->Reset();
        headless::Start(c.w, c.h);
        headless::SetDesktopPicture(*TestDesktop(c.w, c.h));
        CreateForm2();
        ConfigFrm->SpeedBar->Position = 10;
        ticks.clear();
        PlayLanding(c.hero, c.kind, c.companion);
        EXPECT_EQ(Form2->landing.ShipX, 100);
        EXPECT_EQ(Form2->landing.ShipY, 50);
    }
}

}  // namespace
