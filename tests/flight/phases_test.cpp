// The flight's phases, counted in frames of its timer: fade-in, cruise,
// fade-out, and the hand-over to a landing.
#include <algorithm>
#include <set>

#include "flight_fixture.h"
#include "render3d/trig.h"
#include "render3d/vortex.h"

using namespace flighttest;

namespace {

// Helpers that count frames against a condition and compare the live palette. The tests also write
// the fields of Form1->flight directly, so a case can jump close to a phase's end instead of
// playing all the frames before it.
class FlightPhases : public SaverForms {
protected:
    // Frames until pred holds, at most limit.
    template <class Pred>
    int FramesUntil(Pred pred, int limit) {
        // The frame runs before the test, so the result includes the frame on which pred came
        // true: a condition that held beforehand still costs one frame and gives 1. Running out of
        // frames gives -1, which fails both the comparisons with 103 and the lower bound on the
        // cruise's length.
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (pred()) return n;
        }
        return -1;
    }
    bool PaletteIs(const TColor* want) const { return std::equal(R().palette.Palette, R().palette.Palette + kPaletteSize, want); }
    bool PaletteAll(TColor c) const {
        return std::all_of(R().palette.Palette, R().palette.Palette + kPaletteSize, [c](TColor p) { return p == c; });
    }
    // Lets the running fade-out end on the next frame.
    void LastFadeOutFrameNext() {
        // Neither cruising nor fading in is what marks a fade-out, so both flags have to be
        // cleared along with setting the counter.
        Form1->flight.Cruising = false;
        Form1->flight.FadingIn = false;
        Form1->flight.FadeCounter = -101;
    }
};

TEST_F(FlightPhases, FadeInLandsOnTheColoursAndSwitchesOnItsHundredAndThirdFrame) {
    StartFlight(0);
    EXPECT_TRUE(PaletteAll(clBlack));
    for (int n = 1; n <= 102; ++n) {
        Frame();
        ASSERT_FALSE(Form1->flight.Cruising) << "frame " << n;
        // The palette arrives before the phase switches: frames 100, 101 and 102 already show the
        // saved colours while Cruising is still false.
        if (n >= 100) {
            EXPECT_TRUE(PaletteIs(Form1->flight.SavedPalette)) << "frame " << n;
        }
    }
    Frame();
    EXPECT_TRUE(Form1->flight.Cruising);
    EXPECT_FALSE(Form1->flight.FadingIn);
    // For background 0 the coming fade-out heads for black; the Solid Vortex has white here
    // instead.
    EXPECT_TRUE(std::all_of(Form1->flight.TargetPalette, Form1->flight.TargetPalette + kPaletteSize, [](TColor c) { return c == clBlack; }));
}

TEST_F(FlightPhases, CruiseEndsOnItsTwoHundredAndFirstFrameAtTheEarliest) {
    // The end test draws 0 and then r = 0: the cruise ends once 200 < frames.
    const unsigned early = SeedFor({0, 0}, 300);
    // The frame under test adds one to the planted count. For case 200 the count goes from 199 to
    // 200, and 200 < 200 keeps the cruise going; for case 201 it goes from 200 to 201 and the
    // cruise ends.
    struct {
        int frame;
        bool ends;
    } cases[] = {{1, false}, {200, false}, {201, true}, {350, true}};
    for (auto c : cases) {
        // Fresh forms for each case, since a cruise ended by the case before would leave its
        // flight in the fade-out.
        StartForms();
        StartFlight(1);
        ASSERT_EQ(FramesUntil([] { return Form1->flight.Cruising; }, 200), 103);
        Form1->flight.CruiseFrames = c.frame - 1;
        // Seeded only now, after the fade-in, so that the draws of the frame under test are the
        // first from this seed.
        srand(early);
        Frame();
        EXPECT_EQ(Form1->flight.Cruising, !c.ends) << "frame " << c.frame;
    }
}

TEST_F(FlightPhases, CruisesLastAtLeastTwoHundredFramesOverManyFlights) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        StartForms(160, 120, seed);
        StartFlight(2);
        ASSERT_EQ(FramesUntil([] { return Form1->flight.Cruising; }, 200), 103);
        // Counting begins after the frame that switched to cruising, so 201 is the shortest length
        // allowed. A cruise still running after 5000 frames yields -1 and fails the same check.
        const int length = FramesUntil([] { return !Form1->flight.Cruising; }, 5000);
        EXPECT_GE(length, 201) << "seed " << seed;
    }
}

TEST_F(FlightPhases, FadeOutSwitchesOnItsTwoHundredAndSecondFrame) {
    StartFlight(0);
    ASSERT_EQ(FramesUntil([] { return Form1->flight.Cruising; }, 200), 103);
    Form1->flight.Cruising = false;  // as the cruise's end leaves it
    Form1->flight.CruiseFrames = 0;
    for (int n = 1; n <= 201; ++n) {
        Frame();
        ASSERT_FALSE(Form1->flight.FadingIn) << "frame " << n;
        // Black is reached by frame 100 and has to hold up to frame 201, the last one before the
        // switch.
        if (n >= 100) {
            EXPECT_TRUE(PaletteAll(clBlack)) << "frame " << n;
        }
    }
    Frame();
    // The random draw is left unseeded here, so the flight may either fade in again or hand over
    // to a landing; both count as the switch.
    EXPECT_TRUE(Form1->flight.FadingIn || HandedOver());
}

TEST_F(FlightPhases, HandOverIsForcedAtTheTwentyFirstFadeOutInARow) {
    struct {
        int cyclesBefore, r;
        bool handsOver;
        int cyclesAfter;
    } cases[] = {
        {0, 0, false, 1},
        {19, 0, false, 20},
        {20, 0, true, 0},  // the 21st fade-out without a landing
        {0, 1, true, 0},
    };
    for (auto c : cases) {
        StartForms();
        StartFlight(0);
        Frame();
        LastFadeOutFrameNext();
        Form1->flight.FadeCycles = c.cyclesBefore;
        srand(SeedFor({c.r}, 2));  // the hand-over draw is the frame's first
        Frame();
        EXPECT_EQ(HandedOver(), c.handsOver) << c.cyclesBefore << " / " << c.r;
        EXPECT_EQ(Form1->flight.FadeCycles, c.cyclesAfter);
        EXPECT_TRUE(Form1->flight.FadingIn);
        // Only a flight that goes on must keep its timer running; nothing is asked of Timer1 after
        // a hand-over.
        if (!c.handsOver) {
            EXPECT_TRUE(Form1->Timer1->Enabled);
        }
    }
}

TEST_F(FlightPhases, SolidVortexFadesToWhiteButEveryFlightStartsFromBlack) {
    StartFlight(3);
    EXPECT_TRUE(PaletteAll(clBlack));
    ASSERT_EQ(FramesUntil([] { return Form1->flight.Cruising; }, 200), 103);
    EXPECT_TRUE(std::all_of(Form1->flight.TargetPalette, Form1->flight.TargetPalette + kPaletteSize, [](TColor c) { return c == clWhite; }));
    Form1->flight.Cruising = false;
    for (int n = 0; n < 100; ++n) Frame();
    EXPECT_TRUE(PaletteAll(clWhite));

    // The fade-out ends without a landing: the next fade-in starts from white.
    for (int n = 0; n < 101; ++n) Frame();
    // These are 100 + 101 frames into the fade-out, so the next one is its 202nd, where the
    // hand-over is drawn. A draw of 0 keeps the flight going, as in the hand-over cases.
    srand(SeedFor({0}, 2));
    Frame();
    ASSERT_TRUE(Form1->flight.FadingIn);
    ASSERT_FALSE(HandedOver());
    EXPECT_TRUE(PaletteAll(clWhite));

    // Hiding and starting again makes a new show, which must reset the white palette left by the
    // last fade-out.
    Form1->Hide();
    StartFlight(3);
    EXPECT_TRUE(PaletteAll(clBlack));
}

TEST_F(FlightPhases, RandomBackgroundLeavesOutTheSolidVortexUnlessIncluded) {
    for (bool include : {false, true}) {
        ConfigFrm->IncludeSV->Checked = include;
        std::set<int> seen;
        for (int show = 0; show < 120; ++show) {
            StartFlight(4);
            // Background 4 asks for a random one, and the show writes its pick back to
            // SceneBackground. Only pick 2 goes with SpaceMode 1.
            seen.insert(ConfigFrm->Values.SceneBackground);
            EXPECT_EQ(Form1->flight.SpaceMode, ConfigFrm->Values.SceneBackground == 2 ? 1 : 0);
            Form1->Hide();
            headless::Advance(1000);  // the stars seed from the clock's seconds
        }
        // The sets must be equal, so this also fails when an allowed background never turns up in
        // 120 shows.
        EXPECT_EQ(seen, include ? std::set<int>({0, 1, 2, 3}) : std::set<int>({0, 1, 2}));
    }
}

TEST_F(FlightPhases, SpinIsDrawnAtEveryShowAndKeptWithinTheFlight) {
    std::set<std::pair<float, float>> seen;
    for (int show = 0; show < 40; ++show) {
        // Planted values that match neither allowed spin, so a show that left the old rate in
        // place would fail the check below.
        R().trig.SpinRate = {7, 7, 7};
        StartFlight(0);
        const Point3 spin = R().trig.SpinRate;
        const bool tilted = spin.x == 1 && spin.y == 5 && spin.z == 359;
        const bool upright = spin.x == 0 && spin.y == 5 && spin.z == 0;
        EXPECT_TRUE(tilted || upright);
        // y is 5 in both spins, so x and z tell them apart: (1, 359) and (0, 0). The final size of
        // 2 means both came up within the 40 shows.
        seen.insert({spin.x, spin.z});
        for (int n = 0; n < 5; ++n) Frame();
        EXPECT_TRUE(R().trig.SpinRate.x == spin.x && R().trig.SpinRate.y == spin.y && R().trig.SpinRate.z == spin.z);
        Form1->Hide();
        headless::Advance(1000);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(FlightPhases, ShowingPreparesTheFlightButLeavesItsTimerToTheCaller) {
    ConfigFrm->Type1->ItemIndex = 0;
    Form1->Show();
    EXPECT_FALSE(Form1->Timer1->Enabled);
    EXPECT_EQ(R().trig.ScreenCentre.x, 160);
    EXPECT_EQ(R().trig.ScreenCentre.y, 120);
    EXPECT_EQ(Form1->Image1->Width, 320);
    EXPECT_EQ(Form1->Image1->Height, 240);
    // The ship starts at the depth of the first ring.
    EXPECT_EQ(R().trig.ShipPos.z, R().vortex.RingPos[0].z);
}

TEST_F(FlightPhases, ResizingRecentresTheFlight) {
    StartFlight(2);
    Frame();
    // Odd sizes pin the rounding: 401 / 2 and 301 / 2 give 200 and 150, the halves dropped.
    headless::SetScreenSize(401, 301);
    EXPECT_EQ(R().trig.ScreenCentre.x, 200);
    EXPECT_EQ(R().trig.ScreenCentre.y, 150);
    Frame();
    EXPECT_TRUE(Form1->Visible());
}

}  // namespace
