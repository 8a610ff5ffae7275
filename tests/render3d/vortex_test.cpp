#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "renderer_scene.h"
#include "tests/flashes/flash_meter.h"

namespace {

class Vortex : public RendererScene {
protected:
    void Start(int background, int points = 30)
    {
        ConfigFrm->Values.SceneBackground = background;
        ConfigFrm->VSizeBar->Position = background == 3 ? 12 : points;
        ConfigFrm->VSizeBar2->Position = background == 3 ? points : 12;
        BuildVortexRings();
        BuildCircleTable();
        BuildPalette();
        ShipPos = RingPos[0];
        VortexPhase = 0;
        TargetRing = 0;
        FlightSteps = 0;
        VortexStarted = false;
        srand(7);
    }
    // How far the point's angle is from the given one, either way round.
    static double AngleOff(const Point3& p, double degrees)
    {
        double d = std::fmod(std::atan2(p.y, p.x) * 180 / M_PI - degrees + 720, 360);
        return std::min(d, 360 - d);
    }
};

TEST_F(Vortex, SixPointRingSitsAtSixtyDegreeSteps)
{
    Start(0, 6);
    EXPECT_EQ(ConfigFrm->Values.LoadedVortexSize, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LE(AngleOff(RingTemplate[i], 60.0 * (i + 1)), 1.01) << i;
        EXPECT_NEAR(std::hypot(RingTemplate[i].x, RingTemplate[i].y), 20, 1e-4);
        EXPECT_EQ(RingTemplate[i].z, 0);
    }
}

TEST_F(Vortex, RingSizeComesFromTheSliderOfItsBackground)
{
    Start(0, 44);
    EXPECT_EQ(ConfigFrm->Values.LoadedVortexSize, 44);
    Start(3, 17);
    EXPECT_EQ(ConfigFrm->Values.LoadedVortexSize, 17);
}

TEST_F(Vortex, RingDepthsFarToNear)
{
    Start(0);
    EXPECT_EQ(RingPos[0].z, -501);
    EXPECT_EQ(RingPos[1].z, -476);
    EXPECT_EQ(RingPos[18].z, -51);
    EXPECT_EQ(RingPos[19].z, -26);
    Start(3);
    EXPECT_EQ(RingPos[0].z, -501);
    EXPECT_EQ(RingPos[18].z, -51);
    EXPECT_EQ(RingPos[19].z, -5);  // the filled tunnel's nearest ring comes right up
}

TEST_F(Vortex, CircleTableStepsADegreeAtATime)
{
    Start(0);
    for (int i : {0, 44, 89, 179, 358, 359}) {
        Point3 p{CircleTable[i].x, CircleTable[i].y, 0};
        EXPECT_LE(AngleOff(p, i + 1), 0.01) << i;
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-3);
    }
}

TEST_F(Vortex, PhaseRunsInFiveDegreeStepsAndWraps)
{
    Start(0);
    PlaceFrame(300, 200, 500, 400);
    for (int frame = 0; frame < 72; ++frame) {
        EXPECT_EQ(VortexPhase, 5 * frame);
        DrawVortex(300, 200, 500, 400);
    }
    EXPECT_EQ(VortexPhase, 0);
}

TEST_F(Vortex, ShipFliesRingByRingThenWandersNearTheEnd)
{
    for (int background : {0, 3}) {
        Start(background);
        PlaceFrame(300, 200, 500, 400);
        int highest = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const int target = TargetRing;
            const float before = ShipPos.z;
            DrawVortex(300, 200, 500, 400);
            if (TargetRing == target && FlightSteps != 19) {
                // The depth distance shrinks by 0.95 a frame.
                EXPECT_NEAR(RingPos[target].z - ShipPos.z, (RingPos[target].z - before) * 0.95, 1e-3);
            }
            if (frame < 20 * 18) {
                EXPECT_EQ(TargetRing, frame / 20 + 1) << frame;
            }
            highest = std::max(highest, TargetRing);
            if (frame > 20 * 21) {
                EXPECT_GE(TargetRing, 13);
                EXPECT_LE(TargetRing, 18);
            }
        }
        EXPECT_TRUE(VortexStarted);
        EXPECT_EQ(highest, background == 0 ? 19 : 18);
    }
}

TEST_F(Vortex, SolidVortexCallsTheShipBackWhileNotCruising)
{
    Start(3);
    PlaceFrame(300, 200, 500, 400);
    VortexStarted = true;
    TargetRing = 15;
    Form1->flight.Cruising = false;
    DrawVortex(300, 200, 500, 400);
    EXPECT_EQ(TargetRing, 0);
}

// The band colour step as it was first written, kept here only: each channel
// of the mix found by a search over the 256 values' linear light.
TColor StepBandTowardBySearch(TColor shown, TColor wanted)
{
    static const std::vector<double> lin = [] {
        std::vector<double> t(256);
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            t[std::size_t(v)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    auto luminance = [](TColor c) {
        return 0.2126 * lin[GetRValue(c)] + 0.7152 * lin[GetGValue(c)] + 0.0722 * lin[GetBValue(c)];
    };
    auto channelFor = [](double light) {
        const int above = int(std::lower_bound(lin.begin(), lin.end(), light) - lin.begin());
        if (above == 0) return 0;
        if (above == 256) return 255;
        return light - lin[std::size_t(above - 1)] < lin[std::size_t(above)] - light ? above - 1 : above;
    };
    const double from = luminance(shown), to = luminance(wanted);
    if (std::abs(to - from) <= 0.009) return wanted;
    const double f = 0.009 / std::abs(to - from);
    auto mix = [&](int a, int b) { return channelFor(lin[std::size_t(a)] + f * (lin[std::size_t(b)] - lin[std::size_t(a)])); };
    return RGB(mix(GetRValue(shown), GetRValue(wanted)), mix(GetGValue(shown), GetGValue(wanted)),
               mix(GetBValue(shown), GetBValue(wanted)));
}

// Over a seeded run of frames, each with a palette of random colours, every
// band shows what the step by search gives from the colour it showed.
TEST_F(Vortex, SolidVortexBandStepsAreTheStepsBySearch)
{
    Start(3, 30);
    PlaceFrame(300, 200, 500, 400);
    DrawVortex(300, 200, 500, 400);
    std::mt19937 rng(3);
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 256; ++i)  // dark, light and anything between
            BgColours[i] = frame % 3 == 0 ? TColor(rng() & 0x0F0F0F) : frame % 3 == 1 ? TColor(rng() | 0xE0E0E0) : TColor(rng() & 0xFFFFFF);
        TColor before[60][20];
        std::copy(&SolidBandColour[0][0], &SolidBandColour[0][0] + 60 * 20, &before[0][0]);
        DrawVortex(300, 200, 500, 400);
        for (int r = 0; r <= 18; ++r)
            for (int p = 0; p < 30; ++p)
                ASSERT_EQ(SolidBandColour[p][r], StepBandTowardBySearch(before[p][r], BgColours[RingShade[p][19 - r]]))
                    << "frame " << frame << ", band " << p << ", " << r;
    }
}

// The nearest bands fill most of the screen: left to the shade field they
// would flash it several times a second. A band's luminance moves at most
// 0.009 a frame (and the rounding to whole channel values), a change of hue
// alone passes at once, and the first frame of the rings shows the field as
// it is.
TEST_F(Vortex, SolidVortexBandsChangeLuminanceNoFasterThanIsSafe)
{
    Start(3, 30);
    PlaceFrame(300, 200, 500, 400);
    auto frameIn = [&](TColor colour) {
        std::fill(BgColours, BgColours + 256, colour);
        DrawVortex(300, 200, 500, 400);
    };
    auto eachBand = [&](auto check) {
        for (int r = 0; r <= 18; ++r)
            for (int p = 0; p < 30; ++p) check(SolidBandColour[p][r]);
    };
    DrawVortex(300, 200, 500, 400);
    for (int r = 0; r <= 18; ++r)
        for (int p = 0; p < 30; ++p) ASSERT_EQ(SolidBandColour[p][r], BgColours[RingShade[p][19 - r]]) << p << ", " << r;

    // White and black on alternate frames: every band trembles where it
    // was, none flashes.
    frameIn(clBlack);
    TColor start[60][20];
    std::copy(&SolidBandColour[0][0], &SolidBandColour[0][0] + 60 * 20, &start[0][0]);
    for (int frame = 1; frame <= 100; ++frame) {
        TColor before[60][20];
        std::copy(&SolidBandColour[0][0], &SolidBandColour[0][0] + 60 * 20, &before[0][0]);
        frameIn(frame % 2 ? clWhite : clBlack);
        for (int r = 0; r <= 18; ++r)
            for (int p = 0; p < 30; ++p) {
                const double step = flashes::RelativeLuminance(SolidBandColour[p][r]) -
                                    flashes::RelativeLuminance(before[p][r]);
                ASSERT_LE(std::abs(step), 0.009 + 0.005) << "frame " << frame << ", band " << p << ", " << r;
            }
    }
    for (int r = 0; r <= 18; ++r)
        for (int p = 0; p < 30; ++p)
            EXPECT_NEAR(flashes::RelativeLuminance(SolidBandColour[p][r]), flashes::RelativeLuminance(start[p][r]), 0.02);

    // A steady colour is reached; then one of another hue but nearly the same
    // luminance (0.2126 and 0.2149) is shown at once.
    for (int frame = 0; frame < 120; ++frame) frameIn(RGB(255, 0, 0));  // 0.8 / 0.009 frames at most
    eachBand([](TColor c) { EXPECT_EQ(c, RGB(255, 0, 0)); });
    frameIn(RGB(0, 149, 0));
    eachBand([](TColor c) { EXPECT_EQ(c, RGB(0, 149, 0)); });
}

// The tunnel's bands, drawn together, leave the picture that drawing them
// one Polygon at a time, far to near, leaves: a seeded run of many frames
// for each case, compared pixel by pixel after every frame. The centre of
// the tunnel sits on the screen, near its edges and off it; the picture
// is the screen's size, narrower or wider.
TEST_F(Vortex, SolidVortexBandsTogetherAreTheBandsOneByOne)
{
    struct Case {
        int points;
        bool scattered;
        ScreenPoint centre;
        int w, h;
    } cases[] = {
        {30, false, {W / 2, H / 2}, W, H},  {30, true, {W / 2, H / 2}, W, H}, {6, true, {W / 2, H / 2}, W, H},
        {60, true, {W / 2, H / 2}, W, H},   {17, true, {-700, 250}, W, H},    {23, true, {400, 2900}, W, H},
        {30, true, {960, 540}, 1920, 1080}, {41, true, {W / 2, H / 2}, 97, 3000},
    };
    for (const Case& c : cases) {
        Start(3, c.points);
        ConfigFrm->Scattered->Checked = c.scattered;
        PlaceFrame(100, 100, 150, 180);
        ScreenCentre = c.centre;
        TBitmap* bg = Form1->BG->Picture();
        bg->SetSize(c.w, c.h);
        TBitmap oneByOne(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) bg->ScanLine(y)[x] = oneByOne.ScanLine(y)[x] = TColor(x * 977 + y * 31);
        const int N = ConfigFrm->Values.LoadedVortexSize;
        for (int frame = 0; frame < 120; ++frame) {
            DrawVortex(100, 100, 150, 180);
            TCanvas* old = oneByOne.Canvas();
            const int sw = Target().ScreenWidth, sh = Target().ScreenHeight;
            old->Brush.Color = clWhite;
            old->FillRect(Rect(sw / 2 - 50, sh / 2 - 50, sw / 2 + 50, sh / 2 + 50));
            for (int r = 0; r <= 18; ++r)
                for (int p = 0; p < N; ++p) {
                    const int q = (p + 1) % N;
                    const TPoint pts[4] = {Point(PrevRing[r][p].x, PrevRing[r][p].y),
                                           Point(PrevRing[r + 1][p].x, PrevRing[r + 1][p].y),
                                           Point(PrevRing[r + 1][q].x, PrevRing[r + 1][q].y),
                                           Point(PrevRing[r][q].x, PrevRing[r][q].y)};
                    old->Brush.Color = old->Pen.Color = SolidBandColour[p][r];
                    old->Polygon(pts);
                }
            EXPECT_EQ(Form1->BG->Canvas()->Brush.Color, old->Brush.Color);
            EXPECT_EQ(Form1->BG->Canvas()->Pen.Color, old->Pen.Color);
            for (int y = 0; y < c.h; ++y) {
                const TColor *got = bg->ScanLine(y), *want = oneByOne.ScanLine(y);
                const int x = int(std::mismatch(got, got + c.w, want).first - got);
                ASSERT_EQ(x, c.w) << c.points << " points, " << c.w << "x" << c.h << ", frame " << frame
                                  << ": the rows differ from " << x << "," << y;
            }
        }
    }
}

TEST_F(Vortex, OnlyTheSolidVortexJitters)
{
    for (int background : {0, 3}) {
        Start(background);
        ConfigFrm->Scattered->Checked = true;
        PlaceFrame(0, 0, 0, 0);
        DrawVortex(0, 0, 0, 0);
        int moved = 0;
        for (int r = 0; r < 20; ++r)
            for (int p = 0; p < ConfigFrm->Values.LoadedVortexSize; ++p) {
                ScreenPoint plain;
                const Point3& t = RingTemplate[p];
                ProjectPoint(plain, t.x, t.y, t.z, RingPos[r].x, RingPos[r].y, RingPos[r].z, 1.0f, ScreenCentre.x,
                             ScreenCentre.y);
                moved += plain.x != PrevRing[r][p].x || plain.y != PrevRing[r][p].y;
            }
        if (background == 0)
            EXPECT_EQ(moved, 0);
        else
            EXPECT_GT(moved, 100);
    }
}

TEST_F(Vortex, ShadesEnterFarAndTravelTowardTheEye)
{
    Start(0, 10);
    for (int frame = 0; frame < 30; ++frame) {
        StepVortexShades();
        for (int p = 0; p < 10; ++p) {
            ASSERT_EQ(RingShade[p][19], ShadeGrid[p][20]);  // the far ring shows the fresh input
            for (int c = 0; c < 20; ++c) {
                ASSERT_GE(RingShade[p][c], 0);
                ASSERT_LE(RingShade[p][c], 255);
                ASSERT_EQ(ShadeGrid[p][c], RingShade[p][c]);
            }
        }
    }
    // A uniform field stays uniform under the blur.
    for (int p = 0; p < 10; ++p)
        for (int c = 0; c <= 20; ++c) ShadeGrid[p][c] = 64;
    int before[10][20];
    StepVortexShades();
    for (int p = 0; p < 10; ++p)
        for (int c = 0; c < 19; ++c) before[p][c] = RingShade[p][c];
    for (int p = 0; p < 10; ++p)
        for (int c = 0; c < 18; ++c) EXPECT_EQ(before[p][c], 64) << p << "/" << c;
}

TEST_F(Vortex, PointsOutsideTheFrameGoOnTheFormAndAreErasedNextFrame)
{
    Start(0);
    const int L = 300, T = 200, R = 500, B = 400;
    PlaceFrame(L, T, R, B);
    DrawVortex(L, T, R, B);
    int onForm = 0, inFrame = 0;
    for (int r = 0; r < 20; ++r)
        for (int p = 0; p < ConfigFrm->Values.LoadedVortexSize; ++p) {
            const ScreenPoint q = PrevRing[r][p];
            const TColor want = BgColours[RingShade[p][19 - r]];
            if (q.x >= L && q.x < R && q.y >= T && q.y < B) {
                inFrame += Form1->Image1->Canvas()->Pixel(q.x - L, q.y - T) == want;
            } else if (q.x >= 0 && q.x < W && q.y >= 0 && q.y < H) {
                onForm += FormPixel(q.x, q.y) == want || want == clBlack;
            }
        }
    EXPECT_GT(onForm, 50);
    EXPECT_GT(inFrame, 20);

    // Next frame: every old point outside the frame is blacked, then the new
    // ones drawn; so what remains lit on the form is exactly the new points.
    ScreenPoint old[20][60];
    std::copy(&PrevRing[0][0], &PrevRing[0][0] + 20 * 60, &old[0][0]);
    DrawVortex(L, T, R, B);
    for (int r = 0; r < 20; ++r)
        for (int p = 0; p < ConfigFrm->Values.LoadedVortexSize; ++p) {
            const ScreenPoint q = old[r][p];
            if (q.x > L && q.x < R && q.y > T && q.y < B) continue;
            EXPECT_EQ(FormPixel(q.x, q.y), clBlack) << q.x << "," << q.y;
        }
}

// A frame's points gathered and set together end where plotting them one by
// one puts them: more points than one gathering holds, points repeated, on
// the box's edges and off the form, erasures before and after more points.
TEST(BackgroundPoints, GatheredPointsEndAsPlottedOneByOne)
{
    std::mt19937 rng(3);
    constexpr int L = 10, T = 8, R = 25, B = 20;
    TBitmap form[2] = {TBitmap(40, 30, clWhite), TBitmap(40, 30, clWhite)};
    TBitmap frame[2] = {TBitmap(R - L, B - T, clWhite), TBitmap(R - L, B - T, clWhite)};
    const BackgroundTarget one{form[0].Canvas(), frame[0].Canvas(), R - L, B - T};
    const BackgroundTarget gathered{form[1].Canvas(), frame[1].Canvas(), R - L, B - T};
    auto plot = std::make_unique<BackgroundPlot>(gathered, L, T, R, B);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1500; ++i) {
            const int x = int(rng() % 46) - 3, y = int(rng() % 36) - 3;
            const TColor c = rng() & 0xFFFFFF;
            PlotBackgroundPixel(one, x, y, c, L, T, R, B);
            plot->Plot(x, y, c);
        }
        for (int i = 0; i < 700 * round; ++i) {
            const int x = int(rng() % 46) - 3, y = int(rng() % 36) - 3;
            form[0].Canvas()->SetPixel(x, y, clBlack);
            plot->EraseOnForm(x, y);
        }
    }
    plot->Finish();
    for (int k = 0; k < 2; ++k) {
        const TBitmap& a = k == 0 ? form[0] : frame[0];
        const TBitmap& b = k == 0 ? form[1] : frame[1];
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(b.ScanLine(y)[x], a.ScanLine(y)[x]) << k << ": " << x << "," << y;
    }
}

TEST_F(Vortex, EdgePointsArePlottedIntoTheFrameButErasedOnTheForm)
{
    Start(0);
    PlaceFrame(10, 20, 30, 40);
    Form1->Canvas()->SetPixel(10, 25, clWhite);
    PlotBackgroundPixel(10, 25, RGB(1, 2, 3), 10, 20, 30, 40);
    EXPECT_EQ(Form1->Image1->Canvas()->Pixel(0, 5), RGB(1, 2, 3));
    EXPECT_EQ(FormPixel(10, 25), clWhite);
    PlotBackgroundPixel(30, 25, RGB(4, 5, 6), 10, 20, 30, 40);  // right edge is outside
    EXPECT_EQ(FormPixel(30, 25), RGB(4, 5, 6));

    // The same edge point, kept from the last frame, is erased on the form.
    for (auto& ring : PrevRing)
        for (ScreenPoint& q : ring) q = {20, 30};
    PrevRing[4][2] = {10, 25};
    DrawVortex(10, 20, 30, 40);
    EXPECT_EQ(FormPixel(10, 25), clBlack);
}

class VortexPictures : public Vortex {};

TEST_F(VortexPictures, TunnelFrames)
{
    // The ring tunnel, drawn on the form around an empty frame.
    ConfigFrm->Shape1->BrushColor = RGB(80, 255, 120);
    ConfigFrm->Shape2->BrushColor = RGB(60, 90, 255);
    Start(0, 30);
    PlaceFrame(0, 0, 0, 0);
    Form1->Canvas()->Brush.Color = clBlack;
    Form1->Canvas()->FillRect(Form1->ClientRect());
    for (int frame = 0; frame < 60; ++frame) DrawVortex(0, 0, 0, 0);
    SaveBitmapPNG(*Form1->Surface(), PicturePath("vortex"));
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) lit += FormPixel(x, y) != clBlack;
    EXPECT_GT(lit, 300);
    EXPECT_LE(lit, 20 * 30);

    // The filled tunnel, copied into a frame covering the whole screen.
    ConfigFrm->Shape1->BrushColor = RGB(255, 140, 0);
    ConfigFrm->Shape2->BrushColor = RGB(40, 0, 160);
    Start(3, 24);
    PlaceFrame(0, 0, W, H);
    for (int frame = 0; frame < 60; ++frame) DrawVortex(0, 0, W, H);
    SaveBitmapPNG(*Form1->Image1->Picture(), PicturePath("solid_vortex"));
    // No gaps between the bands: every pixel off the far light is a band's colour.
    TCanvas* img = Form1->Image1->Canvas();
    EXPECT_EQ(img->Pixel(W / 2, H / 2), clWhite);
    int unpainted = 0;
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 3) unpainted += Form1->BG->Canvas()->Pixel(x, y) == clWhite;
    EXPECT_LT(unpainted, 100 * 100 / 9 + 50);
}

}  // namespace
