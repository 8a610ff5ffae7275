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

std::int32_t RandomOffset(std::int32_t span) { return span > 0 ? rand() % span : 0; }

void EnableFlightScene() {
    if (rand() % 3 == 0) Form1->Timer2->Enabled = true;
    else Form1->Timer1->Enabled = true;
}
