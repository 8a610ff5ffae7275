// The ship as it stands on the desktop, shared by the departure and the
// landings.
#include "scenes/ship_cutout.h"

#include <cstdlib>

#include "render3d/faces.h"
#include "render3d/ship_model.h"
#include "render3d/trig.h"
#include "scenes/flight_form.h"
#include "scenes/landing_state.h"

namespace {

void Project(ScreenPoint& out, const Point3& p) {
    ProjectPointTracked(out, p.x, p.y, p.z, ShipPos.x, ShipPos.y, ShipPos.z, ModelScale);
}

void TurnSegment(Segment& line, std::int32_t degrees) {
    RotatePoint(line.p0, 0, degrees, 0);
    RotatePoint(line.p1, 0, degrees, 0);
    Project(line.s0, line.p0);
    Project(line.s1, line.p1);
}

}  // namespace

void TurnShipModel(std::int32_t degrees) {
    for (Segment& line : NoticeLines) TurnSegment(line, degrees);
    for (auto& side : SignStrokes)
        for (Segment& stroke : side) TurnSegment(stroke, degrees);
    for (Face* face : FaceList)
        for (Point3& corner : face->corners) RotatePoint(corner, 0, degrees, 0);
    for (auto& side : SideFaces) FaceOrientation(side[29]);
}

void RenderShipCutout(TImage* image) {
    SortFaces();
    for (Face* face : FaceList) ProjectFaceCorners(*face);
    for (Face* face : FaceList) DrawFace(*face, image->Canvas(), -1);
}

void ReadCutout(TImage* image, Cutout& cutout) {
    TCanvas* canvas = image->Canvas();
    for (int c = 0; c < kCutoutWidth; ++c)
        for (int r = 0; r < kCutoutHeight; ++r) cutout[c][r] = canvas->Pixel(c, r);
}

void CopyUnderShip(TImage* image, TCanvas* from, std::int32_t x, std::int32_t y) {
    image->Canvas()->CopyRect(Rect(0, 0, kCutoutWidth, kCutoutHeight), from,
                              Bounds(x, y, kCutoutWidth, kCutoutHeight));
}

TPoint PaintOpenDoor(TForm2* f, std::int32_t x, std::int32_t y, int wallCorner0, int wallCorner1) {
    const Face& wall = SideFaces[0][17];
    const Face& strip = SideFaces[0][18];
    const int dx = x + DrawOffset.x, dy = y + DrawOffset.y;
    const TPoint leaf[4] = {
        Point(wall.screenCorners[wallCorner0].x + dx, wall.screenCorners[wallCorner0].y + dy),
        Point(wall.screenCorners[wallCorner1].x + dx, wall.screenCorners[wallCorner1].y + dy),
        Point(strip.screenCorners[1].x + dx, strip.screenCorners[1].y + dy),
        Point(strip.screenCorners[0].x + dx, strip.screenCorners[0].y + dy)};
    for (TCanvas* canvas : {f->Canvas(), f->Image1->Canvas()}) {
        canvas->Brush.Color = clBlack;
        canvas->Pen.Color = clBlack;
        canvas->Polygon(leaf);
    }
    return leaf[3];
}

void DrawLamp(TImage* image, int side) {
    DrawFace(SideFaces[0][42], image->Canvas(), -1);
    DrawFace(SideFaces[side][42], image->Canvas(), -1);
}

bool FadeShipAway(TForm2* f, std::int32_t x, std::int32_t y, std::int32_t& countdown, TakeOffEnvelope& volume,
                  int lampSide) {
    f->Canvas()->Draw(x, y, (countdown >= 1 ? f->Image3 : f->Image4)->Picture());
    StepLampColour(33);
    if (countdown > 0) {
        PixelFadeStep(f->Image3, CutoutCurrent, CutoutTarget, countdown);
        // The lamp keeps flashing until the last step.
        if (countdown > 1) DrawLamp(f->Image3, lampSide);
        TakeOffVolumeStep(volume, countdown);
    }
    if (countdown == -5) EndTakeOffSound(volume);
    const std::int32_t before = countdown;
    countdown -= 1;
    return before >= -50;
}

std::int32_t RandomOffset(std::int32_t span) { return span > 0 ? rand() % span : 0; }

void EnableFlightScene() {
    if (rand() % 3 == 0) Form1->Timer2->Enabled = true;
    else Form1->Timer1->Enabled = true;
}
