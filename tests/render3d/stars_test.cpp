/*
 * Draws the star backgrounds frame by frame and checks star positions, shades, erasing and the
 * ship's path, for the starfield with its dot portraits (background 1) and for space (background
 * 2). Start sets the scene up and seeds rand(), PlaceFrame sets the frame rectangle, and DrawStars
 * then advances and paints one frame per call. The first DrawStars after Start resets the scene,
 * so tests that plant stars of their own do it after that call. Pixels are read from the form
 * outside the frame and from Image1 inside it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "renderer_scene.h"

namespace {

class Stars_ : public RendererScene {
protected:
    // The settings go in before BuildPalette, because the portrait list test reads the stars
    // straight after Start, with no frame drawn. The seed comes last, so the frames that follow
    // start from the same point in the rand() sequence.
    void Start(int background, int hero = 1)
    {
        ConfigFrm->Values.SceneBackground = background;
        Form1->flight.SpaceMode = background == 2;
        ConfigFrm->Values.SceneHero = hero;
        BuildPalette();
        StarsReset = true;
        HoldFrames = 0;
        srand(11);
    }
public:
    // Public, like render below, because GatherPortrait is a free function and cannot reach the
    // protected members.
    void DrawStarsNow(int L, int T, int R, int B) { DrawStars(L, T, R, B); }
    using RendererScene::render;

protected:
    // Blacks the form only, not Image1. Tests that count lit form pixels call it before their
    // first frame.
    void Clear()
    {
        Form1->Canvas()->Brush.Color = clBlack;
        Form1->Canvas()->FillRect(Form1->ClientRect());
    }
};

TEST_F(Stars_, PortraitStarsLeadTheList)
{
    for (int hero : {1, 2}) {
        Start(1, hero);
        const StarPictureTable& table = StarPicture[hero - 1];
        EXPECT_EQ(PictureCount, hero == 1 ? 415 : 491);
        EXPECT_EQ(table.count, PictureCount);
        for (int k = 0; k < PictureCount; ++k) {
            // Negative because projection mirrors a point through the centre: a dot at 100 is
            // stored as -50 and lands right of the centre again.
            EXPECT_EQ(Stars[k].x, -0.5f * table.points[k][0]);
            EXPECT_EQ(Stars[k].y, -0.5f * table.points[k][1]);
            EXPECT_GE(Stars[k].z, 200);
            EXPECT_LT(Stars[k].z, 600);
        }
        // The rest are ordinary stars, never on the viewing axis.
        for (int k = PictureCount; k < 600; ++k) {
            EXPECT_NE(Stars[k].x, 0);
            EXPECT_NE(Stars[k].y, 0);
            EXPECT_LE(std::abs(Stars[k].x), W / 16);
            EXPECT_LE(std::abs(Stars[k].y), H / 16);
        }
    }
}

TEST_F(Stars_, PortraitTablesKeepInsideTheirBounds)
{
    struct {
        int minX, maxX, minY, maxY;
    } bounds[] = {{-184, 177, -195, 175}, {-199, 182, -204, 185}};
    for (int v = 0; v < 2; ++v) {
        const StarPictureTable& t = StarPicture[v];
        for (int k = 0; k < t.count; ++k) {
            EXPECT_GE(t.points[k][0], bounds[v].minX);
            EXPECT_LE(t.points[k][0], bounds[v].maxX);
            EXPECT_GE(t.points[k][1], bounds[v].minY);
            EXPECT_LE(t.points[k][1], bounds[v].maxY);
            for (int j = 0; j < k; ++j)
                ASSERT_FALSE(t.points[j][0] == t.points[k][0] && t.points[j][1] == t.points[k][1])
                    << "a dot twice in portrait " << v + 1;
        }
    }
}

TEST_F(Stars_, StarfieldStarsAreRebornAndDrawnInTheSameFrame)
{
    Start(1);
    // An empty frame holds no pixel, so the stars are all plotted on the form, where FormPixel
    // reads them.
    PlaceFrame(0, 0, 0, 0);
    DrawStars(0, 0, 0, 0);  // the first frame resets the scene
    PictureShown = false;
    // A frame takes 3 off the depth, so both stars reach 0 and have to be reborn. A portrait star
    // comes back at a depth from 200 up to 600, an ordinary one at exactly 600.
    Stars[10].z = 3;   // a portrait star
    Stars[500].z = 3;  // an ordinary one
    Stars[500].x = 20;
    Stars[500].y = -10;
    DrawStars(0, 0, 0, 0);
    EXPECT_GE(Stars[10].z, 200);
    EXPECT_LT(Stars[10].z, 600);
    EXPECT_EQ(Stars[500].z, 600);
    // Projected at its new depth: 20 * 512 / -600 = -17.07.
    EXPECT_EQ(Stars[500].sx, W / 2 - 17);
    // -10 * 512 / -600 = 8.53, cut to 8.
    EXPECT_EQ(Stars[500].sy, H / 2 + 8);
}

TEST_F(Stars_, NearestStarsTakeTheBrightestShade)
{
    Start(1);
    PlaceFrame(0, 0, 0, 0);
    DrawStars(0, 0, 0, 0);
    PictureShown = false;
    struct {
        float z;  // before the frame's step of 3
        TColor want;
    } cases[] = {{4, RGB(255, 255, 255)}, {5, RGB(255, 255, 255)}, {6, RGB(255, 255, 255)},
                 {120, RGB(206, 206, 206)}, {600, RGB(1, 1, 1)}};
    for (auto c : cases) {
        // With x and y zero the star projects onto the screen centre at any depth, so one pixel
        // serves all the cases. Depth 4 becomes 1, the nearest whole depth that is not reborn.
        Stars[599] = {0, 0, c.z, 0, 0, 0, 0, 0};  // the last star paints last
        DrawStars(0, 0, 0, 0);
        EXPECT_EQ(FormPixel(W / 2, H / 2), c.want) << c.z;
    }
}

TEST_F(Stars_, SpaceStarsJustInFrontOfTheEyeLandOffScreen)
{
    Start(2);
    // A frame reaching past the top-left corner catches the point (-1, -1).
    const int L = -5, T = -5, R = 10, B = 10;
    PlaceFrame(L, T, R, B);
    DrawStars(L, T, R, B);
    for (Star& s : Stars)
        if (s.z < 1) s.z = -5;  // none but the probe just in front of the eye
    Stars[0].z = 0.5f;
    Stars[0].colourIndex = 150;
    Stars[1].z = -2;
    DrawStars(L, T, R, B);
    EXPECT_EQ(Stars[0].sx, -1);
    EXPECT_EQ(Stars[0].sy, -1);
    // Image1 counts from the frame's corner: -1 - (-5) = 4 both ways.
    EXPECT_EQ(Form1->Image1->Canvas()->Pixel(4, 4), RGB(150, 150, 150));

    // Blacked by hand, so that grey left from the frame before cannot be taken for a new plot.
    Form1->Image1->Canvas()->SetPixel(4, 4, clBlack);
    Stars[0].z = 0;
    DrawStars(L, T, R, B);
    EXPECT_EQ(Stars[0].sx, -1);
    EXPECT_EQ(Form1->Image1->Canvas()->Pixel(4, 4), clBlack) << "a star at the eye is not plotted";
}

TEST_F(Stars_, SpaceTurnsOnlyOnceTheShipHasArrived)
{
    Start(2);
    PlaceFrame(0, 0, 0, 0);
    DrawStars(0, 0, 0, 0);
    EXPECT_EQ(ShipPos.z, -497);
    NewSpins = false;
    SpinRate = {0, 3, 0};
    // A star in view, away from the axis.
    int i = 0;
    while (!(Stars[i].z > 50 && Stars[i].sx > 0 && Stars[i].sx < W && Stars[i].sy > 0 && Stars[i].sy < H &&
             std::abs(Stars[i].x) > 10))
        ++i;
    const Star before = Stars[i];
    for (int frame = 1; frame < 150; ++frame) DrawStars(0, 0, 0, 0);
    // 149 frames of 3 bring the ship from -497 to -50. The next frame reaches -47, where it stops
    // and the turning begins.
    EXPECT_EQ(ShipPos.z, -50);
    EXPECT_EQ(Stars[i].x, before.x);
    EXPECT_EQ(Stars[i].z, before.z);
    // Lit stars that did not move stay lit: nothing erased them.
    EXPECT_NE(FormPixel(Stars[i].sx, Stars[i].sy), clBlack);

    DrawStars(0, 0, 0, 0);
    EXPECT_EQ(ShipPos.z, -47);
    EXPECT_EQ(StarSpeed, 0);
    EXPECT_NE(Stars[i].x, before.x);
    for (int frame = 0; frame < 10; ++frame) DrawStars(0, 0, 0, 0);
    EXPECT_EQ(ShipPos.z, -47);
}

TEST_F(Stars_, SpaceSpinsWanderAndSwingBack)
{
    Start(2);
    SpinRate = {0, 0, 0};
    PlaceFrame(0, 0, 0, 0);
    for (int frame = 0; frame < 3000; ++frame) {
        DrawStars(0, 0, 0, 0);
        for (float spin : {SpinRate.x, SpinRate.y, SpinRate.z}) {
            // A turn the other way is held as 360 less the angle, so -2 is 358: RotatePoint skips
            // negative y and z angles, and its table holds whole degrees.
            ASSERT_TRUE(spin <= 5 || spin >= 355) << spin;
            ASSERT_EQ(spin, std::floor(spin));
        }
    }
}

TEST_F(Stars_, StarfieldShipCirclesAndSwings)
{
    Start(1);
    PlaceFrame(0, 0, 0, 0);
    // Depths are negative, so the nearest is the largest. Both start values lie outside -400 to
    // -80 and give way on the first frame.
    float nearest = -1000, farthest = 0;
    for (int frame = 0; frame < 400; ++frame) {
        DrawStars(0, 0, 0, 0);
        nearest = std::max(nearest, ShipPos.z);
        farthest = std::min(farthest, ShipPos.z);
        EXPECT_NEAR(std::hypot(ShipPos.x, ShipPos.y), 50, 0.5);
    }
    EXPECT_NEAR(nearest, -80, 3.5);
    EXPECT_NEAR(farthest, -400, 3.5);
}

TEST_F(Stars_, MovedStarsLeaveBlackBehindOutsideTheFrame)
{
    Start(1);
    const int L = 350, T = 250, R = 450, B = 350;
    PlaceFrame(L, T, R, B);
    Clear();
    DrawStars(L, T, R, B);
    PictureShown = false;
    // The second frame moves the stars on, so the pixels lit by the first must have been blacked
    // unless a star now stands there.
    DrawStars(L, T, R, B);
    // Every lit form pixel outside the frame is a star of this frame.
    int strays = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (x > L && x < R && y > T && y < B) continue;
            if (FormPixel(x, y) == clBlack) continue;
            bool star = false;
            for (const Star& s : Stars) star |= s.sx == x && s.sy == y;
            strays += !star;
        }
    EXPECT_EQ(strays, 0);
}

// Runs frames until the portrait has been held for two of them. A star just under depth 600 needs
// about 134 steps of 3 to come to 200, so 250 frames leave room. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void GatherPortrait(Stars_& t, int hero)
{
    bool& PictureShown = t.render.stars.PictureShown;
    std::int32_t& HoldFrames = t.render.stars.HoldFrames;
    auto DrawStars = [&t](int L, int T, int R, int B) { t.DrawStarsNow(L, T, R, B); };
    PictureShown = true;
    HoldFrames = 0;
    for (int frame = 0; frame < 250 && HoldFrames < 2; ++frame) DrawStars(0, 0, 0, 0);
    ASSERT_GE(HoldFrames, 2) << "portrait " << hero << " never gathered";
}

TEST_F(Stars_, PortraitGathersUprightHoldsAndDissolves)
{
    for (int hero : {1, 2}) {
        Start(1, hero);
        PlaceFrame(0, 0, 0, 0);
        Clear();
        DrawStars(0, 0, 0, 0);
        GatherPortrait(*this, hero);
        SaveBitmapPNG(*Form1->Surface(), PicturePath(hero == 1 ? "starfield_fourth" : "starfield_eighth"));

        // Upright and unmirrored: 1.28 to 1.30 pixels per picture unit.
        const StarPictureTable& t = StarPicture[hero - 1];
        int dark = 0;
        for (int k = 0; k < t.count; ++k) {
            EXPECT_GE(Stars[k].z, 197);
            EXPECT_LE(Stars[k].z, 200);
            const double sx = Stars[k].sx - W / 2, sy = Stars[k].sy - H / 2;
            // At depths 200 and 197 the scale is 0.5 * 512 / 200 = 1.28 and 0.5 * 512 / 197 =
            // 1.30. The 0.011 covers that spread around 1.29, and the 1 covers the fraction lost
            // in projection.
            EXPECT_NEAR(sx, 1.29 * t.points[k][0], 0.011 * std::abs(t.points[k][0]) + 1) << k;
            EXPECT_NEAR(sy, 1.29 * t.points[k][1], 0.011 * std::abs(t.points[k][1]) + 1) << k;
            dark += FormPixel(Stars[k].sx, Stars[k].sy) == clBlack;
        }
        // A streaming star erased where it was may black a dot for one frame.
        EXPECT_LE(dark, 8);

        // Held for 101 frames, then it streams on.
        int frames = 0;
        while (PictureShown && frames < 200) {
            DrawStars(0, 0, 0, 0);
            ++frames;
        }
        // GatherPortrait has already used two of the 101 held frames, which leaves 99.
        EXPECT_EQ(frames, 100 - 1);
        const float z0 = Stars[0].z;
        DrawStars(0, 0, 0, 0);
        EXPECT_EQ(Stars[0].z, z0 - 3);
    }
}

TEST_F(Stars_, SpacePicture)
{
    Start(2);
    PlaceFrame(0, 0, 0, 0);
    Clear();
    // The ship arrives on frame 151, so the last 50 frames are drawn with the sky free to turn.
    for (int frame = 0; frame < 200; ++frame) DrawStars(0, 0, 0, 0);
    SaveBitmapPNG(*Form1->Surface(), PicturePath("space"));
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) lit += FormPixel(x, y) != clBlack;
    // Half the sphere lies in front of the eye; a tenth of it is in view.
    EXPECT_GT(lit, 20);
    // A star lights at most one pixel, so trails left unerased while the sky turns would push the
    // count up.
    EXPECT_LE(lit, 300);
}

}  // namespace
