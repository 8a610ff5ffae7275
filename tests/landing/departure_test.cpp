// The opening departure on the virtual clock, and the hero's drawing rules.
#include <functional>

#include "landing_fixture.h"
#include "platform/audio.h"
#include "scenes/sprites.h"

namespace {

// Plays the departure with a recorder wrapped around Form2's timer handler, so tests can check how
// long each scene state lasted.
class Departure : public LandingFormTest {
protected:
    std::vector<SceneTick> ticks;

    // Shows the form for the first time and plays the departure to its end.
    void PlayDeparture(int speed) {
        CreateForm2();
        ConfigFrm->SpeedBar->Position = speed;
        auto tick = Form2->Timer1->OnTimer;
        // State and time are taken before the real handler runs, so a tick that changes the state
        // still counts under the one it started in. The volume is taken afterwards and includes
        // that tick's step.
        Form2->Timer1->OnTimer = [this, tick] {
            const std::int32_t state = Form2->SceneState;
            const std::int64_t t = ProgramMs();
            tick();
            ticks.push_back({state, t, GetWaveVolume()});
        };
        Form2->Show();
        // The form hiding itself marks the end of the departure; 60000 ms of virtual time is the
        // limit.
        ASSERT_TRUE(headless::AdvanceUntil([] { return !Form2->Visible(); }, 60000));
    }
    int TicksIn(int state) const {
        int n = 0;
        for (const SceneTick& t : ticks) n += t.state == state;
        return n;
    }
};

TEST_F(Departure, DematerialisingLastsTheFadeStepsAndFiftyTwoTicks) {
    for (int speed : {10, 90}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        // PlayDeparture appends to ticks, so the first speed's ticks would otherwise be counted
        // into the second's.
        ticks.clear();
        PlayDeparture(speed);
        // State 2 is the dematerialising: 62 ticks at speed 10 and 142 at speed 90.
        EXPECT_EQ(TicksIn(2), speed + 52);
        EXPECT_FALSE(Form2->Timer1->Enabled);
        EXPECT_TRUE(Form1->Visible());
        // Together with the next check this asks for exactly one of Form1's two timers, so two
        // scenes never run on the form at once.
        EXPECT_TRUE(Form1->Timer1->Enabled || Form1->Timer2->Enabled);
        EXPECT_FALSE(Form1->Timer1->Enabled && Form1->Timer2->Enabled);
        // The snapshot is bare again where the ship stood.
        for (int y = Form2->departure.DepartShipY; y < Form2->departure.DepartShipY + 170; y += 7)
            for (int x = 180; x < 290; x += 5) ASSERT_EQ(Form2->Canvas()->Pixel(x, y), DesktopColour(x, y));
        // The departure plays only on a form's first show, so the second speed needs a restarted
        // application, with the screen and desktop picture set up again.
        Application->Reset();
        headless::Start(width, height);
        headless::SetDesktopPicture(*TestDesktop(width, height));
    }
}

TEST_F(Departure, HeroWalksReachesOpensAndGoesIn) {
    PlayDeparture(10);
    // Walking at 75 ms (five system ticks), six ticks at the door, walking
    // on, then the fade.
    std::vector<TickRun> runs = RunsOf(ticks);
    ASSERT_GE(runs.size(), 4u);
    // The count is compared with itself, so this checks only the state and the interval; the
    // length of the walk has its own check at the end.
    EXPECT_EQ(runs[0], (TickRun{0, 5, runs[0].count}));
    EXPECT_EQ(runs[1], (TickRun{1, 5, 6}));
    EXPECT_EQ(runs[2].state, 0);
    EXPECT_EQ(runs[3].state, 2);
    EXPECT_GT(Form2->departure.DepartHeroX, 183);
    // From -80 to past 120 at 22 pixels per 10 ticks.
    EXPECT_EQ(runs[0].count + 1, 93);
}

TEST_F(Departure, PlaysOnlyOnTheFirstShow) {
    PlayDeparture(10);
    // Drops the records of the first departure, which did enable Timer1, so that the loop at the
    // end sees only the later shows.
    ClearTraceLog();
    Form2->Show();
    EXPECT_FALSE(Form2->Timer1->Enabled);
    Form2->Hide();
    BeginLanding(Form2);
    EXPECT_FALSE(Form2->Timer1->Enabled);
    EXPECT_TRUE(Form2->Timer2->Enabled);
    // Catches a timer that was switched on and off again between the checks above. The form is
    // part of the comparison because Form1 has a Timer1 too, and the quotes are there because Get
    // returns the values with them.
    for (const TraceRecord& r : Traced("timer.enable")) EXPECT_NE(r.Get("timer") + r.Get("form"), "\"Timer1\"\"Form2\"");
}

TEST_F(Departure, TakeOffSoundAndFallingVolume) {
    PlayDeparture(10);
    std::vector<TraceRecord> plays = Traced("sound.play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Get("name"), "\"TakeOff\"");
    ASSERT_EQ(Traced("sound.stop").size(), 1u);
    // Ten steps, each keeping (n + 4) / (n + 5) of the volume.
    std::vector<TraceRecord> volumes = Traced("volume.set");
    // The starting volume plus one record for each of the ten steps.
    ASSERT_EQ(volumes.size(), 11u);
    EXPECT_EQ(volumes[0].Get("value"), std::to_string(ConfigFrm->Values.InitialWaveVolume));
    // The volume packs two 16-bit channels, left in the low half and right in the high half, and
    // each fades by itself.
    std::uint32_t left = ConfigFrm->Values.InitialWaveVolume & 0xFFFF, right = ConfigFrm->Values.InitialWaveVolume >> 16;
    // Repeats the steps in integers, since each division drops its remainder: 65535 loses 65535 /
    // 15 = 4369 and leaves 61166. The factors 14/15, 13/14 down to 5/6 multiply to 1/3, so about a
    // third of the volume remains.
    for (int n = 10; n >= 1; --n) {
        left -= left / (n + 5);
        right -= right / (n + 5);
    }
    EXPECT_EQ(volumes.back().Get("value"), std::to_string(right * 65536 + left));
}

TEST_F(Departure, WithSoundOffTheVolumeIsNeverTouched) {
    // Set before PlayDeparture, which creates the form, so the whole departure runs without sound.
    sound = false;
    PlayDeparture(10);
    EXPECT_TRUE(Traced("volume.set").empty());
    EXPECT_TRUE(Traced("sound.play").empty());
}

TEST_F(Departure, LowScreenPutsTheShipAtFifty) {
    // Two heights with the same result show that the ship's position no longer follows the screen
    // height down here.
    for (int h : {250, 240}) {
        Application->Reset();
        headless::Start(400, h);
        headless::SetDesktopPicture(*TestDesktop(400, h));
        CreateForm2();
        Form2->Show();
        headless::Advance(20);
        EXPECT_EQ(Form2->departure.DepartShipY, 50);
    }
}

// The hero drawn by the departure's rule at a given x, over a composite of one
// colour and a screen of another: how many columns reach the screen.
class DepartHero : public LandingFormTest {
protected:
    // Fills composite and screen with different colours, draws the hero, then counts from heroX
    // how many pixels in a row took the composite's colour. The row is the top one of the drawn
    // hero, 50 below DepartShipY, where no sprite pixel can end the count early.
    int DrawnWidth(int heroX) {
        TCanvas* composite = Form2->Image1->Canvas();
        composite->Brush.Color = RGB(1, 2, 3);
        composite->FillRect(Form2->ClientRect());
        TCanvas* screen = Form2->Canvas();
        screen->Brush.Color = RGB(200, 100, 50);
        screen->FillRect(Form2->ClientRect());
        Form2->departure.DepartHeroX = heroX;
        DrawDepartHero();
        // The work image's top row is background only.
        int width = 0;
        while (screen->Pixel(heroX + width, Form2->departure.DepartShipY + 50) == RGB(1, 2, 3)) ++width;
        return width;
    }
};

TEST_F(DepartHero, IsCutOffAtTheDoor) {
    CreateForm2();
    ConfigFrm->Values.SceneHero = 1;
    LoadHeroSprites(1);
    Form2->departure.DepartShipY = 200;
    Form2->departure.DepartFrame = 1;
    // Up to x = 124 all 100 columns are drawn. From 125 on the right edge stays at 220, so the
    // width is 220 - x: 95 at 125, 70 at 150 and 36 at 184.
    struct {
        int x, width;
    } cases[] = {{0, 100}, {100, 100}, {124, 100}, {125, 95}, {150, 70}, {184, 36}};
    for (auto c : cases) EXPECT_EQ(DrawnWidth(c.x), c.width) << "at x " << c.x;
}

TEST_F(DepartHero, BlinksOverTheFaceOfEachVariant) {
    CreateForm2();
    // Where the 13 x 8 blink image lands in the work image: for hero 1 it covers x 49 to 61 and y
    // 11 to 18.
    struct {
        int hero, x, y;
    } cases[] = {{1, 49, 11}, {2, 45, 9}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero);
        ConfigFrm->Values.SceneHero = c.hero;
        LoadHeroSprites(c.hero);
        Form2->departure.DepartShipY = 200;
        Form2->departure.DepartHeroX = 60;
        Form2->departure.DepartFrame = 1;
        // A seed whose first draw is a blink, and one whose is not.
        unsigned blink = 0, plain = 0;
        // 0 stands for not found yet, so the seeds start at 1. The search goes on until it has one
        // seed of each kind; a blink comes up when the first draw is a multiple of 50.
        for (unsigned s = 1; s < 1000 && (!blink || !plain); ++s) {
            srand(s);
            (rand() % 50 == 0 ? blink : plain) = s;
        }
        srand(plain);
        DrawDepartHero();
        TBitmap open;
        // A copy is needed because the second drawing goes into the same Image2.
        open.Assign(*Form2->Image2->Picture());
        srand(blink);
        DrawDepartHero();
        const TBitmap* shut = Form2->Image2->Picture();
        int changed = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x) {
                // Inside the rectangle the pixels must come from BlinkBitmap; outside it they must
                // equal the drawing with open eyes, so a blink can't disturb the rest of the hero.
                const bool inBlink = x >= c.x && x < c.x + 13 && y >= c.y && y < c.y + 8;
                const TColor want = inBlink ? Form2->BlinkBitmap->ScanLine(y - c.y)[x - c.x] : open.ScanLine(y)[x];
                ASSERT_EQ(shut->ScanLine(y)[x], want) << x << "," << y;
                changed += inBlink && shut->ScanLine(y)[x] != open.ScanLine(y)[x];
            }
        EXPECT_GT(changed, 0);  // the eyes really close
    }
}

}  // namespace
