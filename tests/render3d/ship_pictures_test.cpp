// The ship as a user sees it: drawn frames written as PNGs under
// build/pictures/render3d, checked for holes and for the sides in front.
#include <gtest/gtest.h>

#include "renderer_scene.h"

namespace {

constexpr TColor kBackdrop = RGB(255, 0, 255);  // in neither ramp

// The routines the scenes call, in their order.
class ShipDrawing : public RendererScene {
protected:
    void TurnShip(int ax, int ay, int az)
    {
        for (Face* f : FaceList)
            for (Point3& c : f->corners) RotatePoint(c, ax, ay, az);
        for (Segment& g : NoticeLines) {
            RotatePoint(g.p0, ax, ay, az);
            RotatePoint(g.p1, ax, ay, az);
        }
        for (auto& side : SignStrokes)
            for (Segment& g : side) {
                RotatePoint(g.p0, ax, ay, az);
                RotatePoint(g.p1, ax, ay, az);
            }
    }

    void ProjectSegment(Segment& g)
    {
        ProjectPointTracked(render.trig, g.s0, g.p0.x, g.p0.y, g.p0.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale);
        ProjectPointTracked(render.trig, g.s1, g.p1.x, g.p1.y, g.p1.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale);
    }

    // One still frame the way the scenes draw: orientations of this pose first
    // (so the sort sees them), sort, lamp, project, then every face in order.
    void DrawShip(TCanvas* canvas)
    {
        for (Face* f : FaceList) FaceOrientation(*f);
        SortFaces();
        StepLampColour(20);
        for (Face* f : FaceList) ProjectFaceCorners(*f);
        for (Segment& g : NoticeLines) ProjectSegment(g);
        for (auto& side : SignStrokes)
            for (Segment& g : side) ProjectSegment(g);
        for (Face* f : FaceList) DrawFace(*f, canvas, -1);
        ProjBounds = {0, 0, 0, 0};
    }
};

class ShipPictures : public ShipDrawing {
protected:
    TBitmap frame{200, 200, kBackdrop};

    void SetUp() override
    {
        ShipDrawing::SetUp();
        BuildPalette();
        BuildShipModel();
        ShipPos = {0, 0, -256};
        ModelScale = 0.5f;
        DrawOffset = {100, 100};
        LampColour = 256;
        LampRising = true;
    }

    // Rows where the ship shows must be solid from its left to its right edge.
    int HolesInRows()
    {
        int holes = 0;
        for (int y = 0; y < frame.Height(); ++y) {
            const TColor* row = frame.ScanLine(y);
            int first = -1, last = -1;
            for (int x = 0; x < frame.Width(); ++x)
                if (row[x] != kBackdrop) {
                    if (first < 0) first = x;
                    last = x;
                }
            for (int x = first + 1; x < last; ++x) holes += row[x] == kBackdrop;
        }
        return holes;
    }
};

TEST_F(ShipPictures, TurnsAboutTheVerticalAxisWithoutHoles)
{
    for (int angle : {0, 30, 90, 135, 330}) {
        BuildShipModel();
        frame.Canvas()->Brush.Color = kBackdrop;
        frame.Canvas()->FillRect(Rect(0, 0, 200, 200));
        if (angle) TurnShip(0, angle, 0);
        DrawShip(frame.Canvas());
        SaveBitmapPNG(frame, PicturePath("ship_y" + std::to_string(angle)));
        EXPECT_EQ(HolesInRows(), 0) << angle;
        // Tall and upright: the lamp near the top, the plinth near the bottom.
        EXPECT_NE(frame.Canvas()->Pixel(100, 20), kBackdrop) << angle;
        EXPECT_NE(frame.Canvas()->Pixel(100, 180), kBackdrop) << angle;
    }
}

TEST_F(ShipPictures, TheFrontIsDrawnOverEverythingBehindIt)
{
    DrawShip(frame.Canvas());
    // Centre of a lower door panel: the panel's own blue, 18 x 24 / 2.
    ScreenPoint p;
    ProjectPoint(p, -16, -32, -35.1f, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale, DrawOffset.x, DrawOffset.y);
    EXPECT_EQ(frame.Canvas()->Pixel(p.x, p.y), Palette[216]);
    // A window pane, grey 225.
    ProjectPoint(p, -21, 22, -35.2f, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale, DrawOffset.x, DrawOffset.y);
    EXPECT_EQ(frame.Canvas()->Pixel(p.x, p.y), Palette[256 + 225]);

    // Turned half round, side 2's front is what shows.
    BuildShipModel();
    TurnShip(0, 180, 0);
    DrawShip(frame.Canvas());
    ProjectPoint(p, 16, -32, 35.1f, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale, DrawOffset.x, DrawOffset.y);
    EXPECT_EQ(frame.Canvas()->Pixel(p.x, p.y), Palette[216]);
}

TEST_F(ShipPictures, SignCloseUp)
{
    // The sign board filling a wide canvas, to read the lettering.
    TBitmap sign(320, 64, kBackdrop);
    ModelScale = 4;
    ShipPos = {0, -220, -600};
    DrawOffset = {160, 32};
    DrawShip(sign.Canvas());
    SaveBitmapPNG(sign, PicturePath("ship_sign"));
    // Read left to right: the W's first stroke lies left of the R's last.
    ScreenPoint w, r;
    const Segment& first = SignStrokes[0][0];
    const Segment& last = SignStrokes[0][kSignStrokeCount - 1];
    ProjectPoint(w, first.p0.x, first.p0.y, first.p0.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale, DrawOffset.x,
                 DrawOffset.y);
    ProjectPoint(r, last.p1.x, last.p1.y, last.p1.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale, DrawOffset.x,
                 DrawOffset.y);
    EXPECT_LT(w.x + 150, r.x);
    EXPECT_EQ(sign.Canvas()->Pixel(w.x, w.y), Palette[256 + 225]) << "stroke in the pane's shade";
}

}  // namespace
