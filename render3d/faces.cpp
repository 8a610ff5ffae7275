#include "render3d/faces.h"

#include <cmath>
#include <cstdlib>

#include "render3d/renderer.h"

namespace {

// Real faces stay well inside the table; a damaged model must not read past it.
std::int32_t InPalette(std::int32_t index)
{
    if (index < 0) return 0;
    if (index >= kPaletteSize) return kPaletteSize - 1;
    return index;
}

// Shade of a face from how squarely it faces the eye.
std::int32_t ShadeIndex(const Face& face)
{
    std::int32_t area = std::abs(std::int32_t(face.orientation));
    return InPalette(std::int32_t(std::floor((long double)area / face.shadeDivisor)) + face.paletteBase);
}

}  // namespace

void FaceOrientation(Face& face)
{
    // Negated z of (c1 - c0) x (c2 - c0): positive when the face looks at
    // the eye. Orthographic on purpose; perspective plays no part.
    long double x0 = face.corners[0].x, y0 = face.corners[0].y;
    long double x1 = face.corners[1].x, y1 = face.corners[1].y;
    long double x2 = face.corners[2].x, y2 = face.corners[2].y;
    face.orientation = float((x1 - x0) * (y0 - y2) - (y1 - y0) * (x0 - x2));
}

void DrawFace(const Renderer& render, Face& face, TCanvas* canvas, std::int32_t threshold)
{
    FaceOrientation(face);
    if (float(threshold) >= face.orientation) return;
    std::int32_t index = face.paletteBase == 3 ? InPalette(render.lamp.LampColour) : ShadeIndex(face);
    FillFace(render, face, render.palette.Palette[index], canvas);
}

void FillFace(const Renderer& render, Face& face, TColor colour, TCanvas* canvas)
{
    const TColor* Palette = render.palette.Palette;
    const ScreenPoint& DrawOffset = render.trig.DrawOffset;
    TPoint pts[4];
    for (int k = 0; k < 4; ++k)
        pts[k] = Point(face.screenCorners[k].x + DrawOffset.x, face.screenCorners[k].y + DrawOffset.y);
    canvas->Pen.Color = Palette[0];
    canvas->Brush.Color = colour;
    canvas->Polygon(pts);
    if (face.detail != 0) DrawFaceDetail(render, canvas, face.detail);
}

void DrawFaceDetail(const Renderer& render, TCanvas* canvas, std::int32_t code)
{
    if (code < 1 || code > 5) return;
    const ShipModel& ship = render.ship;
    const ScreenPoint& DrawOffset = render.trig.DrawOffset;
    // The lines take the shade of a window pane of their side.
    int side = code <= 2 ? 0 : code - 2;
    canvas->Pen.Color = render.palette.Palette[ShadeIndex(ship.SideFaces[side][29])];

    const Segment* lines = code == 1 ? ship.NoticeLines : ship.SignStrokes[side];
    int count = code == 1 ? kNoticeLineCount : kSignStrokeCount;
    for (int i = 0; i < count; ++i) {
        canvas->MoveTo(lines[i].s0.x + DrawOffset.x, lines[i].s0.y + DrawOffset.y);
        canvas->LineTo(lines[i].s1.x + DrawOffset.x, lines[i].s1.y + DrawOffset.y);
    }
}

std::int32_t StepLampColour(LampState& lamp, std::int32_t step)
{
    auto& [LampColour, LampRising] = lamp;
    if (LampRising)
        LampColour += step;
    else
        LampColour -= step;
    if (LampColour >= 480) LampRising = false;
    if (LampColour <= 316) LampRising = true;
    return LampColour;
}
