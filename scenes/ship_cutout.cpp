// The ship as it stands on the desktop, shared by the departure and the
// landings.
#include "scenes/ship_cutout.h"

#include <cstdlib>

#include "scenes/flight_form.h"
#include "scenes/landing_state.h"

namespace {

// Turns the standing ship, paints it into the cut-out image and fades that image away on the form.
// The steps meet in the renderer's shared model: turning moves the corners of the faces,
// projecting gives them screen corners, and the open door is built from those. TurnShipModel
// projects the detail lines but not the faces, so RenderShipCutout has to run after it before
// PaintOpenDoor finds the door at the new angle.
void Project(TrigState& trig, ScreenPoint& out, const Point3& p) {
    const Point3& ShipPos = trig.ShipPos;
    ProjectPointTracked(trig, out, p.x, p.y, p.z, ShipPos.x, ShipPos.y, ShipPos.z, trig.ModelScale);
}

void TurnSegment(TrigState& trig, Segment& line, std::int32_t degrees) {
    RotatePoint(line.p0, 0, degrees, 0);
    RotatePoint(line.p1, 0, degrees, 0);
    Project(trig, line.s0, line.p0);
    Project(trig, line.s1, line.p1);
}

}  // namespace

// The points are rotated in place, so turns add up: 30 and then 15 degrees leave the ship turned
// by 45.
void TurnShipModel(Renderer& render, std::int32_t degrees) {
    ShipModel& ship = render.ship;
    for (Segment& line : ship.NoticeLines) TurnSegment(render.trig, line, degrees);
    for (auto& side : ship.SignStrokes)
        for (Segment& stroke : side) TurnSegment(render.trig, stroke, degrees);
    for (Face* face : ship.FaceList)
        for (Point3& corner : face->corners) RotatePoint(corner, 0, degrees, 0);
    for (auto& side : ship.SideFaces) FaceOrientation(side[29]);
}

void RenderShipCutout(Renderer& render, TImage* image) {
    // The drawing loop follows FaceList, so the order set here decides which faces are painted
    // over others.
    SortFaces(render.ship);
    for (Face* face : render.ship.FaceList) ProjectFaceCorners(render.trig, *face);
    for (Face* face : render.ship.FaceList) DrawShipFace(render, *face, image->Canvas(), -1);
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
    const Renderer& render = *f->Render;
    const Face& wall = render.ship.SideFaces[0][17];
    const Face& strip = render.ship.SideFaces[0][18];
    // Screen corners are relative to the drawing centre. With x 200, an offset of 60 and a corner
    // at 10, the point lies at 270.
    const int dx = x + render.trig.DrawOffset.x, dy = y + render.trig.DrawOffset.y;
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

void DrawLamp(Renderer& render, TImage* image, int side) {
    DrawShipFace(render, render.ship.SideFaces[0][42], image->Canvas(), -1);
    DrawShipFace(render, render.ship.SideFaces[side][42], image->Canvas(), -1);
}

bool FadeShipAway(TForm2* f, std::int32_t x, std::int32_t y, std::int32_t& countdown, TakeOffEnvelope& volume,
                  int lampSide) {
    // Drawn before the fade step, so the form shows the result of the previous tick.
    f->Canvas()->Draw(x, y, (countdown >= 1 ? f->Image3 : f->Image4)->Picture());
    StepLampColour(f->Render->lamp, 33);
    if (countdown > 0) {
        PixelFadeStep(f->Image3, f->CutoutCurrent, f->CutoutTarget, countdown);
        // The lamp keeps flashing until the last step.
        if (countdown > 1) DrawLamp(*f->Render, f->Image3, lampSide);
        TakeOffVolumeStep(volume, countdown);
    }
    // Tested for equality: the countdown falls by one each call, so it passes -5 a single time.
    if (countdown == -5) EndTakeOffSound(volume);
    // The result rests on the value before the decrement: a call at -50 still returns true and
    // leaves -51, and the next returns false.
    const std::int32_t before = countdown;
    countdown -= 1;
    return before >= -50;
}

// The test comes first because a remainder by zero is undefined. A span of 300 gives 0 to 299.
std::int32_t RandomOffset(std::int32_t span) { return span > 0 ? rand() % span : 0; }

void EnableFlightScene() {
    if (rand() % 3 == 0) Form1->Timer2->Enabled = true;
    else Form1->Timer1->Enabled = true;
}
