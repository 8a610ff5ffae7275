/*
 * Checks the landing form at creation, first show, hand-over and closing, and the pixel fade by
 * itself. The form tests build the forms through the fixture, over a desktop whose colours can be
 * computed, then show, hand over or close the form and read back its bitmaps, timers, state and
 * volume. The fade tests need only a started headless platform; FadePair holds the start, the
 * target and the image for PixelFadeStep.
 */
#include <algorithm>

#include "landing_fixture.h"

#include "platform/audio.h"

namespace {

using LandingForm = LandingFormTest;

TEST_F(LandingForm, CreationTakesTheDesktopAndFillsTheLists) {
    TForm2* form = CreateForm2();
    ASSERT_EQ(form->ClientWidth(), 800);
    ASSERT_EQ(form->BG->Picture()->Width(), 800);
    ASSERT_EQ(form->BG->Picture()->Height(), 600);
    // Two opposite corners and a point past 255 both ways, where red and green wrap but blue tells
    // the blocks apart: (300, 257) is RGB(44, 1, 17), so a copy shifted by 256 would not match.
    for (TPoint p : {Point(0, 0), Point(799, 599), Point(300, 257)}) {
        EXPECT_EQ(form->BG->Canvas()->Pixel(p.x, p.y), DesktopColour(p.x, p.y));
        EXPECT_EQ(form->Image1->Canvas()->Pixel(p.x, p.y), DesktopColour(p.x, p.y));
    }
    EXPECT_TRUE(form->BG->Visible);
    EXPECT_FALSE(form->Image1->Visible);
    EXPECT_EQ(form->ImageList1.Count(), 6);
    EXPECT_EQ(form->ImageList2.Count(), 6);
    EXPECT_EQ(form->ImageList3.Count(), 6);
    EXPECT_EQ(form->ToboLeftBitmap->Width(), 100);
    EXPECT_EQ(form->ToboRightBitmap->Height(), 120);

    // The companion is drawn keyed on its corner colour: the corner leaves
    // the destination alone, the body covers it.
    TBitmap canvas(100, 120, clBlack);
    form->ImageList3.Draw(canvas.Canvas(), 0, 0, 4);
    EXPECT_EQ(canvas.Canvas()->Pixel(0, 0), clBlack);
    int covered = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 100; ++x) covered += canvas.Canvas()->Pixel(x, y) != clBlack;
    // Far below the canvas's 12000 pixels: this asks for a body, not for its shape.
    EXPECT_GT(covered, 500);
}

TEST_F(LandingForm, ShowingTheFirstTimeStartsTheDeparture) {
    TForm2* form = CreateForm2();
    form->Show();
    EXPECT_TRUE(form->Timer1->Enabled);
    EXPECT_EQ(form->Render->trig.ScreenCentre.x, 400);
    EXPECT_EQ(form->Render->trig.ScreenCentre.y, 300);
    EXPECT_EQ(form->Render->trig.DrawOffset.x, 56);
    EXPECT_EQ(form->Render->trig.DrawOffset.y, 81);
    // The snapshot is what the form shows.
    EXPECT_EQ(form->Canvas()->Pixel(123, 45), form->BG->Canvas()->Pixel(123, 45));

    // Stopped and hidden by hand, so the checks below show that BeginLanding itself shows the form
    // and starts Timer2, not Timer1.
    form->Timer1->Enabled = false;
    form->Hide();
    BeginLanding(form);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Timer1->Enabled);
    EXPECT_TRUE(form->Timer2->Enabled);
    EXPECT_TRUE(Form2->SceneInitPending);
    EXPECT_FLOAT_EQ(form->Render->trig.ModelScale, 0.9f);
    EXPECT_EQ(form->Render->trig.ShipPos.x, 0);
    EXPECT_EQ(form->Render->trig.ShipPos.y, 0);
}

TEST_F(LandingForm, HandOverStartsFromACleanComposite) {
    TForm2* form = CreateForm2();
    // Image1 and Image3 are spoilt first, so the checks fail unless the hand-over resets them.
    form->Image1->Canvas()->SetPixel(10, 10, clWhite);
    form->Image3->Visible = true;
    BeginLanding(form);
    EXPECT_EQ(form->Image1->Canvas()->Pixel(10, 10), form->BG->Canvas()->Pixel(10, 10));
    EXPECT_FALSE(form->Image3->Visible);
    EXPECT_EQ(form->Render->lamp.LampColour, 256);
    EXPECT_EQ(Form2->SceneState, 0);
}

TEST_F(LandingForm, ClosingReleasesTheBitmapsAndRestoresTheVolume) {
    TForm2* form = CreateForm2();
    // Differs from the fixture's initial volume, so a restore can be told from no change.
    SetWaveVolume32(0x00100010u);
    // Drops what creation traced, so the single record expected below comes from Close.
    ClearTraceLog();
    form->Close();
    EXPECT_FALSE(form->ToboLeftBitmap);
    EXPECT_FALSE(form->BlinkBitmap);
    for (auto& m : form->HeroMasks) EXPECT_FALSE(m);
    for (auto& m : form->MonsterMasks) EXPECT_FALSE(m);
    auto running = Traced("saver.running");
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].Get("on"), "false");
    EXPECT_EQ(GetWaveVolume(), ConfigFrm->Values.InitialWaveVolume);
}

TEST_F(LandingForm, ClosingWithoutVolumeEffectsLeavesTheVolume) {
    // Must come before CreateForm2, which copies the flag into the settings.
    volumeEffects = false;
    TForm2* form = CreateForm2();
    SetWaveVolume32(0x00100010u);
    form->Close();
    EXPECT_EQ(GetWaveVolume(), 0x00100010u);
}

// A cut-out filled with one colour, and an image to receive the fade.
struct FadePair {
    // Indexed column first, then row: [c][r] is the image's pixel (c, r).
    Cutout current, target;
    TImage image{"cut"};
    // The image is sized but not painted with the start colour, so it cannot be assumed to match
    // current before a step.
    FadePair(TColor from, TColor to) {
        image.Width = 110;
        image.Height = 170;
        for (auto& column : current)
            for (TColor& c : column) c = from;
        for (auto& column : target)
            for (TColor& c : column) c = to;
    }
};

TEST(PixelFadeStep, ReachesTheTargetExactlyWithOne) {
    headless::Start();
    FadePair pair(RGB(3, 200, 77), RGB(250, 1, 77));
    PixelFadeStep(&pair.image, pair.current, pair.target, 1);
    EXPECT_EQ(pair.current[0][0], RGB(250, 1, 77));
    EXPECT_EQ(pair.current[109][169], RGB(250, 1, 77));
    EXPECT_EQ(pair.image.Canvas()->Pixel(109, 169), RGB(250, 1, 77));
    EXPECT_EQ(pair.image.Canvas()->Pixel(55, 80), RGB(250, 1, 77));
}

TEST(PixelFadeStep, MovesEachChannelOnItsOwn) {
    headless::Start();
    // Each channel moves by (to - from) / n, truncated toward zero. In the first row red goes 0 +
    // 127 and green 255 - 127 = 128; in the second, 3 / 4 and -3 / 4 give 0, and blue goes 250 -
    // 62 = 188.
    struct {
        TColor from, to;
        int n;
        TColor want;
    } cases[] = {
        {RGB(0, 255, 9), RGB(255, 0, 9), 2, RGB(127, 128, 9)},   // red up, green down, blue still
        {RGB(10, 10, 250), RGB(13, 7, 0), 4, RGB(10, 10, 188)},  // steps below 1 truncate to 0
        {RGB(255, 255, 255), RGB(0, 0, 0), 3, RGB(170, 170, 170)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 10, RGB(25, 25, 25)},  // no carry between channels
    };
    for (auto c : cases) {
        FadePair pair(c.from, c.to);
        // White is none of the wanted colours, so a match proves the step wrote the image.
        pair.image.Canvas()->SetPixel(7, 8, clWhite);
        PixelFadeStep(&pair.image, pair.current, pair.target, c.n);
        EXPECT_EQ(pair.current[7][8], c.want);
        EXPECT_EQ(pair.image.Canvas()->Pixel(7, 8), c.want);
    }
}

TEST(PixelFadeStep, CountingDownToOneLandsOnTheTarget) {
    headless::Start();
    FadePair pair(RGB(0, 90, 255), RGB(255, 91, 0));
    // A pixel already at its target is left alone, even on the image.
    pair.target[3][4] = pair.current[3][4];
    pair.image.Canvas()->SetPixel(3, 4, clWhite);
    // Dividing the remaining distance by the remaining steps leaves the truncated rest to the last
    // one. Green, 90 to 91, stays at 90 until n is 1, when 1 / 1 moves it.
    for (int n = 25; n >= 1; --n) PixelFadeStep(&pair.image, pair.current, pair.target, n);
    EXPECT_EQ(pair.current[100][100], RGB(255, 91, 0));
    EXPECT_EQ(pair.image.Canvas()->Pixel(100, 100), RGB(255, 91, 0));
    EXPECT_EQ(pair.image.Canvas()->Pixel(3, 4), clWhite);
}

// Channel pairs at many distances each way, for many divisors: each step is
// the truncating step, channel by channel.
TEST(PixelFadeStep, EveryDistanceAndDivisorTakeTheTruncatingStep) {
    headless::Start();
    for (int n = 1; n <= 40; ++n) {
        FadePair pair(0, 0);
        for (int c = 0; c < kCutoutWidth; ++c)
            for (int r = 0; r < kCutoutHeight; ++r) {
                pair.current[c][r] = RGB((c * 7 + r) % 256, (c + r * 5) % 256, (c * r) % 256);
                // The 512 keeps the operand of % from going negative: at c 109, r 169 it is 489,
                // giving 233, where -23 % 256 would stay -23.
                pair.target[c][r] = RGB((c * 13 + r * 3) % 256, (255 - c - r + 512) % 256, (c * 3 + r * 11) % 256);
            }
        Cutout before;
        // The step overwrites current, so the start colours are saved first.
        std::copy(&pair.current[0][0], &pair.current[0][0] + kCutoutWidth * kCutoutHeight, &before[0][0]);
        PixelFadeStep(&pair.image, pair.current, pair.target, n);
        auto step = [n](int cur, int tgt) { return cur + (tgt - cur) / n; };
        for (int c = 0; c < kCutoutWidth; ++c)
            for (int r = 0; r < kCutoutHeight; ++r) {
                const TColor cur = before[c][r], tgt = pair.target[c][r];
                const TColor want = RGB(step(GetRValue(cur), GetRValue(tgt)), step(GetGValue(cur), GetGValue(tgt)),
                                        step(GetBValue(cur), GetBValue(tgt)));
                ASSERT_EQ(pair.current[c][r], want) << "n " << n << " at " << c << "," << r;
                // Pixels already at their target are not written to the image, so only the others
                // are compared, including those whose step truncates to 0.
                if (cur != tgt) {
                    ASSERT_EQ(pair.image.Canvas()->Pixel(c, r), want) << "n " << n << " at " << c << "," << r;
                }
            }
    }
}

}  // namespace
