/*
 * Draws faces and detail lines into a 64 x 64 bitmap and reads pixels back to check culling,
 * shading, the lamp, the draw offset and the handling of a failing canvas. The palette holds a
 * different colour at each index, so a pixel tells which entry painted it. DrawFace works out the
 * orientation from the model corners but paints at the screen corners, which lets Probe choose the
 * two separately. The lamp's swing is tested last, on a LampState without the fixture.
 */
#include <gtest/gtest.h>

#include "renderer_scene.h"

namespace {

// Every palette entry its own colour, so a pixel tells which index painted it.
TColor Marker(int index)
{
    // The low byte goes to red and the rest, plus one, to green: 400 gives RGB(144, 2, 0x5A). The
    // fixed blue keeps every marker apart from the white the canvas is cleared to.
    return RGB(index & 0xFF, (index >> 8) + 1, 0x5A);
}

// A canvas that fails the way an exhausted device would.
struct FailingSink : DirtySink {
    // Throws as soon as a drawing call reports a changed rectangle, so the error comes out of the
    // middle of DrawFace.
    void MarkDirty(const TRect&) override { throw EGraphicError("out of resources"); }
};

class Faces : public RendererScene {
protected:
    // Has to be declared before canvas, whose initialiser reads it.
    TBitmap bmp{64, 64, clWhite};
    TCanvas* canvas = bmp.Canvas();

    void SetUp() override
    {
        // The base class starts the platform and the forms first; the palette, lamp and offset are
        // then set to values the tests can count on.
        RendererScene::SetUp();
        for (int i = 0; i < kPaletteSize; ++i) Palette[i] = Marker(i);
        BuildShipModel();
        DrawOffset = {0, 0};
        LampColour = 256;
        LampRising = true;
    }

    // A face whose model corners give the orientation wanted, drawn as the
    // screen square (10, 10)..(30, 30).
    static Face Probe(float orientation, std::int32_t base, float divisor)
    {
        // The edges from corner 0 are (1, 0) and (0, -orientation), so the face's signed area is
        // the number asked for and a negative one turns the face away. The zeroed rest leaves
        // detail at 0, which means no lines.
        Face f{};
        f.corners[0] = {0, 0, 0};
        f.corners[1] = {1, 0, 0};
        f.corners[2] = {0, -orientation, 0};
        f.corners[3] = {1, -orientation, 0};
        f.screenCorners[0] = {10, 10};
        f.screenCorners[1] = {10, 30};
        f.screenCorners[2] = {30, 30};
        f.screenCorners[3] = {30, 10};
        f.paletteBase = base;
        f.shadeDivisor = divisor;
        return f;
    }
    TColor Centre() { return canvas->Pixel(20, 20); }
};

TEST_F(Faces, OrientationIsPositiveExactlyWhenAFaceLooksAtTheEye)
{
    Face& front = SideFaces[0][17];  // 62 x 126, facing -z
    FaceOrientation(front);
    EXPECT_EQ(front.orientation, 62.0f * 126.0f);
    // Side 2 is the opposite wall, so its orientation is about -7812. A bound is used because the
    // turned corners carry rounding.
    FaceOrientation(SideFaces[2][17]);
    EXPECT_LT(SideFaces[2][17].orientation, -7000);
    // Every face of the upright ship that faces -z is seen, the others not.
    for (int i = 0; i < kSideFaceCount; ++i) {
        Face& f = SideFaces[0][i];
        FaceOrientation(f);
        const Point3* c = f.corners;
        // Three corners on one plane in front of the centre mark a face that looks straight at the
        // eye; the rest are passed over.
        bool facesEye = c[0].z == c[1].z && c[1].z == c[2].z && c[0].z < 0;
        if (facesEye) {
            EXPECT_GT(f.orientation, 0) << i;
        }
    }
}

TEST_F(Faces, CullingThresholdAndShadeIndex)
{
    // A face is drawn when its orientation is above the threshold, here -1. Its entry is base +
    // floor(trunc(orientation) / divisor): 7812 / 31.25 = 249.98 gives 249, and 256 + 36 / 0.16
    // gives 481.
    struct {
        float orientation;
        std::int32_t base;
        float divisor;
        bool drawn;
        int index;
    } cases[] = {
        {-1.0f, 0, 2, false, 0},     // exactly the threshold: culled
        {-0.5f, 0, 2, true, 0},      // seen edge-on: drawn, darkest blue
        {-0.5f, 256, 0.16f, true, 256},
        {7812, 0, 31.25f, true, 249},  // the front wall seen squarely
        {248, 0, 1, true, 248},        // the roof band
        {36, 256, 0.16f, true, 481},   // a window pane
        {9.9f, 0, 2, true, 4},         // trunc first, then floor of 9 / 2
    };
    for (auto& c : cases) {
        // One bitmap serves all the cases, so it is wiped first; otherwise a culled face would
        // show the colour of the case before.
        canvas->Brush.Color = clWhite;
        canvas->FillRect(Rect(0, 0, 64, 64));
        Face f = Probe(c.orientation, c.base, c.divisor);
        DrawFace(f, canvas, -1);
        EXPECT_FLOAT_EQ(f.orientation, c.orientation);
        EXPECT_EQ(Centre(), c.drawn ? Marker(c.index) : clWhite) << c.orientation;
        if (c.drawn) {
            EXPECT_EQ(canvas->Pixel(10, 20), Marker(0)) << "outline in entry 0";
        }
    }
}

TEST_F(Faces, LampTakesItsColourFromTheLampButIsCulledLikeAnyFace)
{
    LampColour = 400;
    // Base 3 marks the lamp. Taken as an ordinary base it would give 3 + floor(3 / 0.32) = 12, not
    // the 400 expected here.
    Face lamp = Probe(3, 3, 0.32f);
    DrawFace(lamp, canvas, -1);
    EXPECT_EQ(Centre(), Marker(400));

    canvas->Brush.Color = clWhite;
    canvas->FillRect(Rect(0, 0, 64, 64));
    Face away = Probe(-5, 3, 0.32f);
    DrawFace(away, canvas, -1);
    EXPECT_EQ(Centre(), clWhite);
}

TEST_F(Faces, DrawOffsetMovesTheFillButNotTheStoredCorners)
{
    // The square from 10 to 30 moves to x 30 to 50 and y 15 to 35. (40, 25) is its new centre, and
    // (15, 12) lies only in the old place.
    DrawOffset = {20, 5};
    Face f = Probe(100, 0, 1);
    DrawFace(f, canvas, -1);
    EXPECT_EQ(canvas->Pixel(40, 25), Marker(100));
    EXPECT_EQ(canvas->Pixel(15, 12), clWhite);
    EXPECT_EQ(f.screenCorners[0].x, 10);
}

TEST_F(Faces, DetailLinesTakeTheShadeOfTheirSidesPane)
{
    // Pen shades: side 0's pane 29 gives 256 + 2 / 0.16, side 2's 256 + 4 / 0.16.
    SideFaces[0][29].orientation = 2.9f;
    SideFaces[2][29].orientation = 4.0f;
    // The unused lines shrink to a point in the corner, away from the rows read below.
    for (Segment& g : NoticeLines) g.s0 = g.s1 = {0, 0};
    NoticeLines[2] = {{}, {}, {5, 50}, {25, 50}};
    for (auto& side : SignStrokes)
        for (Segment& g : side) g.s0 = g.s1 = {0, 0};
    SignStrokes[0][7] = {{}, {}, {5, 55}, {25, 55}};
    SignStrokes[2][30] = {{}, {}, {5, 60}, {25, 60}};

    // Code 1 draws the notice lines, and codes 2 to 5 the sign strokes of sides 0 to 3. 2.9 is cut
    // to 2 and 2 / 0.16 = 12.5, which gives 268; 4 / 0.16 = 25 gives 281.
    struct {
        int code, row;
        int index;
    } cases[] = {{1, 50, 268}, {2, 55, 268}, {4, 60, 281}};
    for (auto c : cases) {
        DrawFaceDetail(canvas, c.code);
        EXPECT_EQ(canvas->Pixel(15, c.row), Marker(c.index)) << c.code;
        EXPECT_EQ(canvas->Pixel(25, c.row), clWhite) << "a line leaves out its end point";
    }
    // Codes without lines draw nothing.
    TBitmap before(64, 64);
    // Copied after the lines above were drawn, so the comparison shows only what the three codes
    // without lines add.
    before.Assign(bmp);
    for (int code : {0, 6, -1}) DrawFaceDetail(canvas, code);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(canvas->Pixel(x, y), before.Canvas()->Pixel(x, y));
}

TEST_F(Faces, DetailIsDrawnRightAfterItsFace)
{
    Face board = Probe(100, 0, 1);
    board.detail = 3;
    // Pane 29 of side 1 sets the pen for code 3, and orientation 0 gives entry 256. The face
    // itself is filled with entry 100, so line and fill can be told apart.
    SideFaces[1][29].orientation = 0;
    for (Segment& g : SignStrokes[1]) g.s0 = g.s1 = {0, 0};
    SignStrokes[1][0] = {{}, {}, {12, 20}, {28, 20}};
    DrawFace(board, canvas, -1);
    EXPECT_EQ(canvas->Pixel(20, 20), Marker(256));
    EXPECT_EQ(canvas->Pixel(20, 22), Marker(100));

    // Culled, so no lines either.
    canvas->Brush.Color = clWhite;
    canvas->FillRect(Rect(0, 0, 64, 64));
    Face hidden = Probe(-3, 0, 1);
    hidden.detail = 3;
    DrawFace(hidden, canvas, -1);
    EXPECT_EQ(canvas->Pixel(20, 20), clWhite);
}

TEST_F(Faces, AFailingCanvasReachesTheSceneWhichEndsTheRun)
{
    FailingSink sink;
    canvas->SetDirtySink(&sink);
    Face hidden = Probe(-100, 0, 1);
    EXPECT_NO_THROW(DrawFace(hidden, canvas, -1)) << "a culled face never touches the canvas";
    Face f = Probe(100, 0, 1);
    EXPECT_THROW(DrawFace(f, canvas, -1), EGraphicError);
    EXPECT_TRUE(Form1->Visible()) << "the renderer leaves the run to the scene";
    // DrawShipFace wraps DrawFace: it catches the graphics error and hides the form, which is how
    // the run ends.
    EXPECT_NO_THROW(DrawShipFace(render, f, canvas, -1));
    EXPECT_FALSE(Form1->Visible());
    // The sink is a local that goes before the bitmap does, so the canvas must let go of it here.
    canvas->SetDirtySink(nullptr);
}

TEST(LampColour, SwingsThroughTheGreyHalfOvershootingItsBounds)
{
    LampState lamp;
    auto& [LampColour, LampRising] = lamp;
    // The lambda hides the free function of the same name, hence the :: inside it.
    auto StepLampColour = [&lamp](int step) { return ::StepLampColour(lamp, step); };
    int got[22];
    // From 256, twelve steps of 20 reach 496. The direction turns after the step is added, so the
    // value passes the bound first and only the next call goes down, to 476.
    for (int i = 0; i < 12; ++i) got[i] = StepLampColour(20);
    EXPECT_EQ(got[0], 276);
    EXPECT_EQ(got[10], 476);
    EXPECT_EQ(got[11], 496);  // the 12th call
    EXPECT_FALSE(LampRising);
    for (int i = 12; i < 22; ++i) got[i] = StepLampColour(20);
    EXPECT_EQ(got[12], 476);
    EXPECT_EQ(got[20], 316);
    EXPECT_EQ(got[21], 336);
    EXPECT_TRUE(LampRising);

    // The landing's step 33 reaches the last palette entry.
    LampColour = 479;
    LampRising = true;
    // 479 + 33 = 512 lies one past the grey entries 256 to 511, so the palette needs an entry
    // there for the lamp to use.
    EXPECT_EQ(StepLampColour(33), 512);
    EXPECT_FALSE(LampRising);
}

}  // namespace
