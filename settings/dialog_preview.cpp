// The dialog's live preview of the turning ship on the "About" tab: the ship
// fades in from the dialog's own colour, stays, fades out, stays away, again.
#include "platform/runtime.h"
#include "render3d/renderer.h"
#include "settings/config_form.h"
#include "settings/preview_state.h"

namespace {

// The button face as a plain colour: read back from a filled pixel, because
// the palette holds colour values, not system colour references.
TColor DialogColour(TConfigFrm* form) {
    return form->Image1->Canvas()->Pixel(0, 0);
}

// The whole drawing surface, whatever size the form's own surface has yet.
void FillWithButtonFace(TConfigFrm* form) {
    TCanvas* canvas = form->Image1->Canvas();
    canvas->Brush.Color = clBtnFace;
    canvas->FillRect(Rect(0, 0, form->Image1->Width, form->Image1->Height));
}

void Turn(Point3& p) {
    RotatePoint(p, 0, 5, 0);
}

void Project(TrigState& trig, ScreenPoint& out, const Point3& p) {
    const Point3& ShipPos = trig.ShipPos;
    ProjectPointTracked(trig, out, p.x, p.y, p.z, ShipPos.x, ShipPos.y, ShipPos.z, trig.ModelScale);
}

}  // namespace

// Readies the renderer for the preview when the dialog is shown. The stars
// are placed as in the flight form, which covers the screen.
void TConfigFrm::PreparePreview() {
    Renderer& R = Preview.render;
    BuildShipModel(R.ship);
    BuildPalette(R, BackgroundSettings(), Screen->Width(), Screen->Height());  // no flight: no Space, no cruising
    R.trig.ShipPos = {0, 0, -90};
    R.trig.ModelScale = 0.1f;
    R.trig.ScreenCentre = {Image1->Width / 2, Image1->Height / 2};
    R.trig.DrawOffset = R.trig.ScreenCentre;
    FillWithButtonFace(this);
    TColor* Palette = R.palette.Palette;
    for (int i = 0; i < kPaletteSize; ++i) {
        Preview.TargetPalette[i] = Palette[i];
        Preview.SavedPalette[i] = Palette[i];
    }
    // Drawn in the dialog colour the ship starts invisible and fades in.
    const TColor face = DialogColour(this);
    for (int i = 0; i < kPaletteSize; ++i) Palette[i] = face;
}

// One preview frame per tick of Timer1.
void TConfigFrm::Timer1Timer() {
    Renderer& R = Preview.render;
    ShipModel& ship = R.ship;
    FillWithButtonFace(this);
    SortFaces(ship);
    StepLampColour(R.lamp, 30);
    for (Segment& line : ship.NoticeLines) {
        Turn(line.p0);
        Turn(line.p1);
        Project(R.trig, line.s0, line.p0);
        Project(R.trig, line.s1, line.p1);
    }
    for (auto& side : ship.SignStrokes)
        for (Segment& stroke : side) {
            Turn(stroke.p0);
            Turn(stroke.p1);
        }
    for (auto& side : ship.SignStrokes)
        for (Segment& stroke : side) {
            Project(R.trig, stroke.s0, stroke.p0);
            Project(R.trig, stroke.s1, stroke.p1);
        }
    for (Face* face : ship.FaceList)
        for (Point3& corner : face->corners) Turn(corner);
    for (Face* face : ship.FaceList) ProjectFaceCorners(R.trig, *face);
    PreviewFadeStep(Preview, DialogColour(this));
    try {
        for (Face* face : ship.FaceList) DrawFace(R, *face, Image1->Canvas(), -1);
    } catch (const std::exception&) {
        // A preview the canvas cannot draw ends the dialog run.
        Close();
        return;
    }
    const TRect r = Rect(0, 0, Image1->Width, Image1->Height);
    Image2->Canvas()->CopyRect(r, Image1->Canvas(), r);
}

void PreviewFadeStep(PreviewState& preview, TColor face) {
    TColor* Palette = preview.render.palette.Palette;
    TColor* TargetPalette = preview.TargetPalette;
    const TColor* SavedPalette = preview.SavedPalette;
    std::int32_t& PreviewFadeCounter = preview.PreviewFadeCounter;
    const std::int32_t n = PreviewFadeCounter;
    if (n > 0)
        for (int i = 0; i < kPaletteSize; ++i)
            if (Palette[i] != TargetPalette[i]) Palette[i] = StepColourToward(Palette[i], TargetPalette[i], n);
    --PreviewFadeCounter;
    if (n >= -100) return;

    PreviewFadeCounter = 100;
    if (preview.PreviewFadeOutNext) {
        for (int i = 0; i < kPaletteSize; ++i) TargetPalette[i] = face;
        preview.PreviewFadeOutNext = false;
    } else {
        for (int i = 0; i < kPaletteSize; ++i) {
            Palette[i] = SavedPalette[i];
            TargetPalette[i] = SavedPalette[i];
        }
        for (int i = 0; i < kPaletteSize; ++i) Palette[i] = face;
        preview.PreviewFadeOutNext = true;
    }
}
